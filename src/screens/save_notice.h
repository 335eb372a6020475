#pragma once
// The notice that this run's progress cannot be saved: a small banner that stays on the screen
// canvas, over every screen, for as long as the game runs. It is shown when the save file could be
// read but not written; the pointer goes through it.
namespace game {

class CanvasController;

// The notice's object in the screen canvas ("SaveNotice"), when the preferences store of the
// running game is read-only; nothing otherwise. Call once per screen canvas.
void AddSaveNoticeIfUnsaved(CanvasController& screens);

}  // namespace game

/*
 * Sends each log line to the live captures and then to one shared spdlog logger. That logger
 * starts out writing to stderr, and Configure replaces it with one built from the chosen sinks.
 * Captures register their own address for as long as they live.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {

namespace {
// A local static is built on first use, so logging works even from another file's static
// initialisers.
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}
std::shared_ptr<spdlog::logger>& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto l = std::make_shared<spdlog::logger>("garrivon", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        l->set_level(spdlog::level::info);
        return l;
    }();
    return logger;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    // Captures are fed before the logger and apart from its sinks, so they see lines even with the
    // console silenced.
    for (LogCapture* c : Captures()) c->lines_.push_back({level, std::string(text)});
    auto& l = Logger();
    switch (level) {
        case LogLevel::Info: l->info(text); break;
        case LogLevel::Warning: l->warn(text); break;
        case LogLevel::Error: l->error(text); break;
    }
}

void Log::Configure(const std::string& filePath, bool console) {
    std::vector<spdlog::sink_ptr> sinks;
    if (console) sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    if (!filePath.empty()) {
        try {
            // The true empties an existing file. The sink's constructor throws if the file cannot
            // be opened.
            sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(filePath, true));
        } catch (const spdlog::spdlog_ex& e) {
            // Logging to the console alone is better than no game.
            if (!console) sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        }
    }
    // With no path and no console the sink list is empty, and lines reach only the captures.
    auto l = std::make_shared<spdlog::logger>("garrivon", sinks.begin(), sinks.end());
    l->set_pattern("[%H:%M:%S.%e] [%l] %v");
    l->set_level(spdlog::level::info);
    // Warnings and errors are flushed at once; info lines may wait in the file's buffer.
    l->flush_on(spdlog::level::warn);
    Logger() = l;
}

LogCapture::LogCapture() { Captures().push_back(this); }
LogCapture::~LogCapture() { std::erase(Captures(), this); }

bool LogCapture::Contains(std::string_view fragment, LogLevel level) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.level == level && l.text.find(fragment) != std::string::npos; });
}
bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }
// Counts matching lines, not occurrences: a line holding the fragment twice counts once.
int LogCapture::Count(std::string_view fragment) const {
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; }));
}

}  // namespace engine

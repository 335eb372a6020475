#pragma once
namespace engine {
class Audio {
public:
    explicit Audio(bool silent);
};
}  // namespace engine

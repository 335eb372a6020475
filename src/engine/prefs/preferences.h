#pragma once
#include <string>
namespace engine {
class Preferences {
public:
    explicit Preferences(std::string folder);
    void Flush();
};
}  // namespace engine

#pragma once
#include <string>
namespace engine {
class Resources {
public:
    explicit Resources(std::string dataDir);
};
}  // namespace engine

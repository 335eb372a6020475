#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/render/draw_source.h"

using namespace engine;

namespace {

struct Source : DrawSource {
    void Submit(DrawList&, const RenderView&) override {}
};

// The registry is shared by every source alive, so only the order of this test's own sources is
// compared.
std::vector<const DrawSource*> OrderOf(const std::vector<std::unique_ptr<Source>>& mine) {
    std::vector<const DrawSource*> order;
    for (const DrawSource* s : DrawSource::Registered())
        if (std::any_of(mine.begin(), mine.end(), [s](const auto& m) { return m.get() == s; })) order.push_back(s);
    return order;
}

TEST(DrawSourceTest, RegistrationOrderSurvivesManySourcesComingAndGoing) {
    std::vector<std::unique_ptr<Source>> sources;
    for (int i = 0; i < 200; ++i) sources.push_back(std::make_unique<Source>());
    for (auto& s : sources) s->RegisterDrawSource();
    // Most leave (enough to squeeze the list while new ones arrive), one comes back, one dies.
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (i % 5 != 0) sources[i]->UnregisterDrawSource();
    std::vector<std::unique_ptr<Source>> late;
    for (int i = 0; i < 3; ++i) {
        late.push_back(std::make_unique<Source>());
        late.back()->RegisterDrawSource();
    }
    sources[7]->RegisterDrawSource();
    sources[7]->RegisterDrawSource();  // twice is once
    sources[10].reset();               // destroyed while registered

    std::vector<const DrawSource*> expected;
    for (std::size_t i = 0; i < sources.size(); i += 5)
        if (sources[i]) expected.push_back(sources[i].get());
    for (const auto& s : late) expected.push_back(s.get());
    expected.push_back(sources[7].get());

    std::vector<std::unique_ptr<Source>> all;
    for (auto& s : sources)
        if (s) all.push_back(std::move(s));
    for (auto& s : late) all.push_back(std::move(s));
    EXPECT_EQ(OrderOf(all), expected);
    EXPECT_EQ(std::count(DrawSource::Registered().begin(), DrawSource::Registered().end(), nullptr), 0);
}

}  // namespace

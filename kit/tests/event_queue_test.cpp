// The kit's event queue on its own: input in arrival order, one held repaint
// or resize, and the rules by which a held event is replaced.

#include "event_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kit::EventQueue;
using kit::windowevent;

// Sets only the type and the first value; the other values stay as a new windowevent has them.
windowevent input(std::int32_t type, std::int32_t value1)
{
    windowevent e;
    e.type = type;
    e.record.value1 = value1;
    return e;
}

// The rectangle travels as left, top, width and height, not as two corners; the joining case below
// depends on that.
windowevent repaint(int left, int top, int width, int height)
{
    windowevent e;
    e.type = kit::repaintneeded;
    e.record.value1 = left;
    e.record.value2 = top;
    e.record.value3 = width;
    e.record.value4 = height;
    return e;
}

// Leaves value3 and value4 untouched; the held cases expect to read 0 there.
windowevent resize(int width, int height)
{
    windowevent e;
    e.type = kit::resized;
    e.record.value1 = width;
    e.record.value2 = height;
    return e;
}

struct Taken {
    std::int32_t type;
    std::int32_t value1;
    std::int32_t value2;
};

// Takes until the queue reports that it has nothing more, so the queue is empty afterwards and the
// size of the result shows whether an event was lost or added.
std::vector<Taken> drain(EventQueue& queue)
{
    std::vector<Taken> out;
    windowevent e;
    while (queue.take(e))
        out.push_back({ e.type, e.record.value1, e.record.value2 });
    return out;
}

TEST(EventQueue, InputComesOutInArrivalOrder)
{
    EventQueue queue;
    queue.postinput(input(kit::keypressed, 65));
    queue.postinput(input(kit::mousepressed, 1));
    queue.postinput(input(kit::menuchosen, 40001));
    queue.postinput(input(kit::closerequested, 0));

    const auto taken = drain(queue);
    ASSERT_EQ(taken.size(), 4u);
    EXPECT_EQ(taken[0].type, kit::keypressed);
    EXPECT_EQ(taken[0].value1, 65);
    EXPECT_EQ(taken[1].type, kit::mousepressed);
    EXPECT_EQ(taken[2].type, kit::menuchosen);
    EXPECT_EQ(taken[2].value1, 40001);
    EXPECT_EQ(taken[3].type, kit::closerequested);
    EXPECT_TRUE(queue.empty());
}

// Which event is held after two repaints or resizes, in the order given.
struct HeldCase {
    const char* name;
    windowevent first;
    windowevent second;
    std::int32_t heldtype;
    std::int32_t value1, value2, value3, value4;
};

// Each case posts two events that compete for the single held place and names the one that must
// come out.
class HeldSlot : public testing::TestWithParam<HeldCase> { };

TEST_P(HeldSlot, HoldsOneEvent)
{
    const HeldCase& c = GetParam();
    EventQueue queue;
    // Repaints and resizes enter the queue through different calls, so the type picks the call and
    // a case can list its two events in either order.
    auto hold = [&](const windowevent& e) {
        if (e.type == kit::resized)
            queue.holdresize(e);
        else
            queue.holdrepaint(e);
    };
    hold(c.first);
    hold(c.second);

    windowevent e;
    ASSERT_TRUE(queue.take(e));
    EXPECT_EQ(e.type, c.heldtype);
    EXPECT_EQ(e.record.value1, c.value1);
    EXPECT_EQ(e.record.value2, c.value2);
    EXPECT_EQ(e.record.value3, c.value3);
    EXPECT_EQ(e.record.value4, c.value4);
    // A second event here would mean that the loser was queued behind the winner instead of being
    // joined or dropped.
    EXPECT_FALSE(queue.take(e)) << "only one event may be held";
}

// In TwoRepaintsJoin the first rectangle spans x 10 to 15 and y 20 to 25, the second x 30 to 40
// and y 5 to 15. The smallest rectangle around both runs from (10, 5) to (40, 25), hence width 30
// and height 20. The last argument names each case, as the test library would otherwise only
// number them.
INSTANTIATE_TEST_SUITE_P(Rules, HeldSlot,
    testing::Values(
        HeldCase { "ResizeReplacesRepaint", repaint(10, 10, 5, 5), resize(600, 400), kit::resized, 600, 400, 0, 0 },
        HeldCase { "RepaintNeverReplacesResize", resize(600, 400), repaint(10, 10, 5, 5), kit::resized, 600, 400, 0, 0 },
        HeldCase { "LaterResizeReplacesResize", resize(600, 400), resize(300, 200), kit::resized, 300, 200, 0, 0 },
        HeldCase { "TwoRepaintsJoin", repaint(10, 20, 5, 5), repaint(30, 5, 10, 10), kit::repaintneeded, 10, 5, 30,
            20 }),
    [](const testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

// The repaint is held between two inputs and still comes out first, while the inputs keep their
// own order behind it.
TEST(EventQueue, HeldEventComesBeforeWaitingInput)
{
    EventQueue queue;
    queue.postinput(input(kit::keypressed, 65));
    queue.holdrepaint(repaint(0, 0, 10, 10));
    queue.postinput(input(kit::closerequested, 0));

    const auto taken = drain(queue);
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].type, kit::repaintneeded);
    EXPECT_EQ(taken[1].type, kit::keypressed);
    EXPECT_EQ(taken[2].type, kit::closerequested);
}

// The one event left must be the mouse press, which shows that clearing the held place does not
// reach the input that was posted before it.
TEST(EventQueue, ClearHeldKeepsInput)
{
    EventQueue queue;
    queue.postinput(input(kit::mousepressed, 1));
    queue.holdresize(resize(100, 100));
    queue.clearheld();

    const auto taken = drain(queue);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].type, kit::mousepressed);
}

} // namespace

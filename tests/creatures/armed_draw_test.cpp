// Gunman C's two-part model: its second part (object 29) follows the same
// animation and frame, and a level without that part shows the first only.
#include "kernel/world/object_types.h"
#include "render/draw_list.h"
#include "render/geometry/matrix.h"
#include "render/geometry/view_window.h"
#include "render/item_draw.h"
#include "tests/creatures/armed_fixture.h"

namespace {

class ArmedDrawTest : public ArmedTest {
 protected:
  // Primitives the draw routine puts into the draw list, the camera standing
  // back from the gunman and looking at it.
  static int32_t Drawn(void (*draw)(Item*), Item* item) {
    SetupViewWindow(0, 0, 320, 200, 10, 20480, 80, 320, nullptr);
    SetViewLookAt(item->pose.x - 2000, item->pose.y - 500, item->pose.z, item->pose.x, item->pose.y - 200, item->pose.z,
                  0);
    ResetDrawList();
    draw(item);
    return draw_list_count;
  }
};

TEST_F(ArmedDrawTest, GunmanCIsDrawnInTwoPartsOnOneAnimation) {
  const int16_t n = One(kObjGunmanC, {kObjGunmanCLegs});
  Item& g = items[n];
  // The walking shot, a few frames in.
  g.anim = int16_t(object_types[kObjGunmanC].first_anim + 4);
  g.frame = int16_t(anim_records[g.anim].first_frame + 5);
  const Item before = g;
  const int32_t one = Drawn(DrawItemModel, &g);
  // The second part alone, on its own animation 4 at the same frame in.
  Item legs = g;
  legs.object = kObjGunmanCLegs;
  legs.anim = int16_t(object_types[kObjGunmanCLegs].first_anim + 4);
  legs.frame = int16_t(anim_records[legs.anim].first_frame + 5);
  const int32_t other = Drawn(DrawItemModel, &legs);
  ASSERT_GT(one, 0);
  ASSERT_GT(other, 0);
  EXPECT_EQ(Drawn(DrawGunmanC, &g), one + other);
  EXPECT_EQ(g.object, before.object);
  EXPECT_EQ(g.anim, before.anim);
  EXPECT_EQ(g.frame, before.frame);
}

TEST_F(ArmedDrawTest, WithoutItsSecondPartOnlyTheFirstIsDrawn) {
  const int16_t n = One(kObjGunmanC);
  Item& g = items[n];
  ASSERT_FALSE(object_types[kObjGunmanCLegs].flags & kObjLoaded);
  const int32_t one = Drawn(DrawItemModel, &g);
  ASSERT_GT(one, 0);
  EXPECT_EQ(Drawn(DrawGunmanC, &g), one);
  EXPECT_EQ(g.object, kObjGunmanC);
}

}   // namespace

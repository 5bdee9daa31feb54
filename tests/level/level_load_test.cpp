/*
 * Loads written levels and checks what the loader leaves in the global tables. It covers each
 * section of the rich level as written, the derived pointers, the shade table and its transpose,
 * and the palettes. It also checks the inclusive limits, the fatal ends for a wrong version or a
 * missing file, and which level numbers need a player. The software-only and accelerator paths,
 * the sound switch and two path helpers are tested as well. Each test writes a LevelPlan through
 * the fixture, loads it and reads the globals.
 */
#include <gtest/gtest.h>

#include "accel/accel.h"
#include "kernel/game/game_flow.h"
#include "kernel/world/object_ids.h"
#include "platform/file_io.h"
#include "platform/palette.h"
#include "platform/sound.h"
#include "render/geometry/view_window.h"
#include "render/item_draw.h"
#include "tests/level/level_fixture.h"
#include "tests/support/accel_scene.h"

using namespace level_writer;

namespace {

TEST_F(LevelTest, RichLevelLoadsWithEveryTableAsWritten) {
  const LevelPlan plan = RichLevel();
  ASSERT_EQ(Load(plan), 1) << message_buffer;

  EXPECT_EQ(texture_page_count, 2);
  // The pages lie back to back, each kTexturePageBytes long.
  EXPECT_EQ(texture_pages[1] - texture_pages[0], kTexturePageBytes);
  // The expected value comes from the writer's pattern: row 3, column 5 of page 1 holds (5 ^ 3) +
  // 1 = 7.
  EXPECT_EQ(texture_pages[1][3 * 256 + 5], uint8_t((5 ^ 3) + 1));

  ASSERT_EQ(room_count, 2);
  const Room& a = rooms[0];
  const Room& b = rooms[1];
  EXPECT_EQ(b.x, 3 * 1024);
  EXPECT_EQ(a.y, 0);
  EXPECT_EQ(a.x_size, 5);
  EXPECT_EQ(a.z_size, 4);
  EXPECT_EQ(a.ceiling_top, -2048);
  EXPECT_EQ(a.ambient_shade, 2000);
  ASSERT_EQ(a.portal_count, 1);
  EXPECT_EQ(a.portals[0].adjoining_room, 1);
  EXPECT_EQ(a.portals[0].corners[2].y, -2048);
  ASSERT_EQ(a.light_count, 1);
  EXPECT_EQ(a.lights[0].falloff, 2048);
  ASSERT_EQ(a.static_count, 1);
  EXPECT_EQ(a.statics[0].yaw, 0x4000);
  EXPECT_EQ(b.lights, nullptr);
  EXPECT_EQ(b.statics, nullptr);
  EXPECT_EQ(b.flags, kRoomWater);
  EXPECT_EQ(a.flipped_room, -1);
  // Bounds start inverted (left at the window maximum, right at 0) after loading.
  EXPECT_EQ(a.bound_left, window_max_x);
  EXPECT_EQ(a.bound_right, 0);
  EXPECT_EQ(a.bound_top, window_max_y);
  EXPECT_EQ(a.in_draw_list, 0);
  EXPECT_EQ(a.first_effect, -1);
  // The slope under sector (1, 1) of room a, as written.
  const Sector& sloped = a.sectors[1 * a.z_size + 1];
  // The sector's floor_index points into floor_words; a value of 0 would mean the slope was not
  // linked.
  ASSERT_NE(sloped.floor_index, 0);
  EXPECT_EQ(floor_words[sloped.floor_index], 0x8002);
  EXPECT_EQ(floor_words[sloped.floor_index + 1], 0xff02);
  EXPECT_EQ(a.sectors[0].floor, -127);
  EXPECT_EQ(floor_word_count, int32_t(plan.floor_words.size()));

  // Derived pointers.
  ASSERT_EQ(mesh_pointer_count, int32_t(plan.mesh_pointers.size()));
  for (int32_t i = 0; i < mesh_pointer_count; ++i)
    EXPECT_EQ(mesh_pointers[i], mesh_data + plan.mesh_pointers[size_t(i)] / 2) << i;
  ASSERT_EQ(anim_count, int32_t(plan.anims.size()));
  for (int32_t i = 0; i < anim_count; ++i)
    EXPECT_EQ(anim_records[i].frame_ptr, frame_words + plan.anims[size_t(i)].frame_offset / 2) << i;
  EXPECT_EQ(anim_change_count, 1);
  EXPECT_EQ(anim_range_count, 1);
  EXPECT_EQ(anim_command_count, 3);
  EXPECT_EQ(bone_word_count, int32_t(plan.bones.size()));
  EXPECT_EQ(frame_word_count, int32_t(plan.frames.size()));

  const ModelPlan& leaper = plan.models[1];
  const ObjectType& t7 = object_types[kObjLeaper];
  EXPECT_EQ(t7.mesh_count, 4);
  EXPECT_EQ(t7.first_mesh, leaper.first_mesh);
  EXPECT_EQ(t7.bone_index, leaper.bone_index);
  EXPECT_EQ(t7.frame_base, frame_words + leaper.frame_offset / 2);
  EXPECT_EQ(t7.first_anim, leaper.first_anim);
  EXPECT_TRUE(t7.flags & kObjLoaded);

  EXPECT_EQ(static_types[3].mesh, plan.statics[0].object.mesh);
  EXPECT_EQ(static_types[3].collision_box[5], 256);
  // Object 84 is a sprite sequence of one sprite; static 4 (id 195) a sprite.
  EXPECT_EQ(object_types[kObjPistolsPickup].mesh_count, -1);
  EXPECT_EQ(object_types[kObjPistolsPickup].first_mesh, 0);
  EXPECT_TRUE(object_types[kObjPistolsPickup].flags & kObjLoaded);
  EXPECT_EQ(static_types[4].mesh, 1);
  EXPECT_EQ(sprite_texture_count, 2);
  EXPECT_EQ(sprite_textures[1].u, 0);
  EXPECT_EQ(object_texture_count, 3);
  EXPECT_EQ(object_textures[2].page, 1);
  EXPECT_EQ(object_textures[1].corners[2].v, 0x3f00);

  ASSERT_EQ(fixed_camera_count, 1);
  EXPECT_EQ(fixed_cameras[0].y, -1024);
  ASSERT_EQ(sound_source_count, 1);
  EXPECT_EQ(sound_sources[0].effect, 12);

  EXPECT_EQ(box_count, int32_t(plan.boxes.size()));
  EXPECT_EQ(overlap_count, int32_t(plan.overlaps.size()));
  for (int m = 0; m < 2; ++m)
    for (int32_t i = 0; i < box_count; ++i) {
      // zones[m] holds three tables per set: 0 is ground, 2 is fly.
      EXPECT_EQ(ground_zone[m][i], plan.zones[size_t(m)][0][size_t(i)]);
      EXPECT_EQ(fly_zone[m][i], plan.zones[size_t(m)][2][size_t(i)]);
    }
  EXPECT_EQ(texture_anim_word_count, 4);
  EXPECT_EQ(texture_anim_ranges[3], 2);

  ASSERT_EQ(cut_scene_frame_count, 2);
  EXPECT_EQ(cut_scene_frames[1].camera_x, 10);
  EXPECT_EQ(cut_scene_frames[1].fov, 12000);
  EXPECT_EQ(demo_byte_count, 10);
  EXPECT_EQ(demo_buffer[9], 10);
  EXPECT_EQ(demo_read_index, 0);

  EXPECT_EQ(level_item_count, int32_t(plan.items.size()));
  EXPECT_EQ(samples_loaded, 1);   // the sound section was read
}

TEST_F(LevelTest, ShadeTableIsTransposedAndColourZeroStaysZero) {
  LevelPlan plan = SmallLevel();
  plan.shade_table[5 * 256 + 0] = 77;   // colour 0 of row 5 in the file
  ASSERT_EQ(Load(plan), 1) << message_buffer;
  for (int row = 0; row < 32; ++row) {
    // Colour 0 is forced to 0 in every row, even where the file holds 77 for row 5.
    EXPECT_EQ(brightness_table[row * 256], 0) << row;
    for (int colour = 1; colour < 256; ++colour) {
      ASSERT_EQ(brightness_table[row * 256 + colour], plan.shade_table[size_t(row * 256 + colour)]);
      // The transposed copy is indexed colour * 32 + row, so the 32 shades of one colour sit
      // together.
      ASSERT_EQ(brightness_table_transposed[colour * 32 + row], brightness_table[row * 256 + colour]);
    }
    EXPECT_EQ(brightness_table_transposed[row], 0);
  }
}

TEST_F(LevelTest, PaletteEntryZeroIsBlackAndTheUnderwaterPaletteIsTinted) {
  LevelPlan plan = SmallLevel();
  plan.palette[0] = plan.palette[1] = plan.palette[2] = 40;
  plan.palette[3 * 7 + 0] = 63;
  plan.palette[3 * 7 + 1] = 10;
  plan.palette[3 * 7 + 2] = 33;
  // Set beforehand to show that the load resets it.
  underwater_palette_shown = 1;
  ASSERT_EQ(Load(plan), 1) << message_buffer;
  EXPECT_EQ(level_palette[0] | level_palette[1] | level_palette[2], 0);
  EXPECT_EQ(underwater_palette_shown, 0);
  EXPECT_EQ(underwater_palette[3 * 7 + 0], 42);   // 63 * 2 / 3
  EXPECT_EQ(underwater_palette[3 * 7 + 1], 6);    // 10 * 2 / 3
  EXPECT_EQ(underwater_palette[3 * 7 + 2], 33);
  for (int i = 0; i < 768; ++i) {
    // Red and green are scaled by 2/3 with integer division; blue is kept as it is.
    const int expected = i % 3 == 2 ? level_palette[i] : level_palette[i] * 2 / 3;
    ASSERT_EQ(underwater_palette[i], expected) << i;
  }
}

TEST_F(LevelTest, RoomWithoutPortalsLightsOrStaticsHasNullPointers) {
  ASSERT_EQ(Load(SmallLevel()), 1) << message_buffer;
  EXPECT_EQ(rooms[0].portals, nullptr);
  EXPECT_EQ(rooms[0].portal_count, 0);
  EXPECT_EQ(rooms[0].lights, nullptr);
  EXPECT_EQ(rooms[0].light_count, 0);
  EXPECT_EQ(rooms[0].statics, nullptr);
  EXPECT_EQ(rooms[0].static_count, 0);
  EXPECT_EQ(fixed_cameras, nullptr);
  EXPECT_EQ(sound_sources, nullptr);
  EXPECT_EQ(cut_scene_frames, nullptr);
}

TEST_F(LevelTest, OddMeshPointerRoundsTowardZero) {
  LevelPlan plan = SmallLevel();
  // Three words in front of the meshes, so that byte 7 rounds to the start
  // of the first one.
  plan.mesh_words.insert(plan.mesh_words.begin(), 3, int16_t(0));
  for (int32_t& pointer : plan.mesh_pointers) pointer += 6;
  plan.mesh_pointers.push_back(7);
  ASSERT_EQ(Load(plan), 1) << message_buffer;
  // Byte 7 halves to word 3, which is 6 bytes from mesh_data, not 7.
  EXPECT_EQ(reinterpret_cast<uint8_t*>(mesh_pointers[mesh_pointer_count - 1]) - reinterpret_cast<uint8_t*>(mesh_data),
            6);
}

TEST_F(LevelTest, LimitsAreInclusive) {
  struct Case {
    const char* what;
    void (*grow)(LevelPlan*, int);
    int limit;
    const char* message;   // of the first count past the limit
  };
  // Each limit itself loads, and one more fails with the given message: 1024 rooms, 2048 object
  // textures, 256 items.
  const Case cases[] = {
      {"rooms",
       [](LevelPlan* s, int n) {
         while (int(s->rooms.size()) < n) s->AddRoom(0, 0, 1, 1, 0, -1024, false);
       },
       1024, "LoadRoom(): Too many rooms"},
      {"object textures",
       [](LevelPlan* s, int n) {
         while (int(s->object_textures.size()) < n) s->AddObjectTexture(0);
       },
       2048, "Too many Textures in level"},
      {"items",
       [](LevelPlan* s, int n) {
         while (int(s->items.size()) < n) s->AddItemOnSector(kObjPlayer, 0, 1, 1);
       },
       256, "LoadItems(): Too Many Items being Loaded!!"},
  };
  for (const Case& c : cases) {
    LevelPlan plan = SmallLevel();
    c.grow(&plan, c.limit);
    ASSERT_EQ(Load(plan), 1) << c.what << ": " << message_buffer;
    // grow only adds until the size is reached, so this adds exactly one entry.
    c.grow(&plan, c.limit + 1);
    EXPECT_EQ(Load(plan), 0) << c.what;
    EXPECT_STREQ(message_buffer, c.message);
  }
}

TEST_F(LevelTest, FullItemTableLeavesTheFreeListEmpty) {
  LevelPlan plan = SmallLevel();
  while (plan.items.size() < 256) plan.AddItemOnSector(kObjPlayer, 0, 2, 2);
  ASSERT_EQ(Load(plan), 1) << message_buffer;
  EXPECT_EQ(level_item_count, 256);
  // With all 256 slots used by the level, no free slot remains.
  EXPECT_EQ(free_item_head, -1);
  EXPECT_EQ(TakeFreeItem(), -1);
}

TEST_F(LevelTest, WrongVersionEndsTheProgramNamingBothVersions) {
  // Versions on either side of 32 are both fatal.
  for (int32_t version : {31, 33}) {
    LevelPlan plan = SmallLevel();
    plan.version = version;
    Write(plan, 3);
    const std::string text = FatalText([] { LoadLevelByNumber(3); });
    EXPECT_NE(text.find("Level 3 (data\\level3a.qlv) is version " + std::to_string(version) +
                        " (this game code is version 32)"),
              std::string::npos)
        << text;
  }
}

TEST_F(LevelTest, MissingFileEndsTheProgram) {
  const std::string text = FatalText([] { LoadLevelByNumber(5); });
  EXPECT_NE(text.find("S_LoadLevel(): Could not open data\\level4.qlv"), std::string::npos) << text;
}

TEST_F(LevelTest, LevelWithoutItemsLeavesNoStaleItems) {
  ASSERT_EQ(Load(RichLevel()), 1) << message_buffer;
  ASSERT_NE(items, nullptr);
  LevelPlan empty = SmallLevel();
  empty.items.clear();
  // Level 20 loads without a player. The earlier level's items must not survive, so the item array
  // is null and every list head is -1.
  ASSERT_EQ(Load(empty, 20), 1) << message_buffer;   // the title level has no player
  EXPECT_EQ(items, nullptr);
  EXPECT_EQ(level_item_count, 0);
  EXPECT_EQ(free_item_head, -1);
  EXPECT_EQ(active_item_head, -1);
  EXPECT_EQ(rooms[0].first_item, -1);
}

TEST_F(LevelTest, PlayableLevelWithoutPlayerItemFails) {
  LevelPlan plan = RichLevel();
  plan.items.erase(plan.items.begin());   // the player's item
  // Levels 0, 1 and 15 require a player item; levels 16 and 20 do not.
  for (int32_t level : {0, 1, 15}) {
    EXPECT_EQ(Load(plan, level), 0) << level;
    EXPECT_STREQ(message_buffer, "LoadItems(): No player item in level");
  }
  LevelPlan none = SmallLevel();
  none.items.clear();
  EXPECT_EQ(Load(none, 0), 0);
  EXPECT_STREQ(message_buffer, "LoadItems(): No player item in level");
  // Cut-scene and title levels have no player.
  EXPECT_EQ(Load(plan, 16), 1) << message_buffer;
  EXPECT_EQ(Load(plan, 20), 1) << message_buffer;
}

TEST_F(LevelTest, ItemOfAnObjectWithoutModelIsRefused) {
  // Object 8 had a model in the previous level; this level defines none.
  LevelPlan first = SmallLevel();
  first.AddModel(kObjRearingBrute, 1, 1, 0);
  ASSERT_EQ(Load(first), 1) << message_buffer;
  LevelPlan second = SmallLevel();
  second.AddItemOnSector(kObjRearingBrute, 0, 2, 2);
  // The level preparation clears the loaded bits between levels.
  for (ObjectType& type : object_types) type.flags &= uint8_t(~kObjLoaded);
  EXPECT_EQ(Load(second), 0);
  EXPECT_STREQ(message_buffer, "LoadItems(): Item 1 has no model for object 8");
}

TEST_F(LevelTest, SoftwareOnlyProgramAcceptsALevelWithoutTexturePages) {
  LevelPlan plan = SmallLevel();
  // A level with no texture pages is refused unless software_only_build is set.
  plan.texture_pages = 0;
  EXPECT_EQ(Load(plan), 0);
  software_only_build = true;
  EXPECT_EQ(Load(plan), 1) << message_buffer;
}

TEST_F(LevelTest, AcceleratorGetsPagesAndPaletteOnlyInKelv) {
  AccelToProgramStart();
  if (OpenBoardForTest() == 0) GTEST_SKIP() << "no OpenGL 3.3 context here: the accelerator is absent";
  ASSERT_EQ(Load(RichLevel()), 1) << message_buffer;
  EXPECT_EQ(accel_page_count, 2);
  EXPECT_GE(accel_texture_handles[1], 0);
  // The accelerator palette packs palette entry 1 as red << 18, green << 10 and blue << 2; entry 0
  // is the chroma key.
  const uint32_t expected =
      (uint32_t(level_palette[3]) << 18) | (uint32_t(level_palette[4]) << 10) | (uint32_t(level_palette[5]) << 2);
  EXPECT_EQ(accel_palette[1], expected);
  EXPECT_EQ(accel_palette[0], kAccelChromaKey);
  AccelToProgramStart();
  // With software_only_build set, the accelerator gets no pages and no palette even though
  // accel_enabled is set.
  accel_enabled = 1;   // set by hand: kelvsw never opens the board
  software_only_build = true;
  ASSERT_EQ(Load(RichLevel()), 1) << message_buffer;
  EXPECT_EQ(accel_page_count, 0);
  EXPECT_EQ(accel_palette[1], 0u);
  CloseBoardForTest();
}

TEST_F(LevelTest, SoundSectionIsSkippedWithSoundOff) {
  LevelPlan plan = SmallLevel();
  // With sound off the sound section is skipped, so the empty sample infos only end the program
  // once sound is on.
  plan.sound.infos.clear();   // would be fatal if read
  sound_enabled = 0;
  EXPECT_EQ(Load(plan), 1) << message_buffer;
  sound_enabled = 1;
  const std::string text = FatalText([&] { Load(plan); });
  EXPECT_NE(text.find("No Sample Infos!!"), std::string::npos) << text;
}

TEST_F(LevelTest, BuildDataPathAndReplaceFileExtension) {
  EXPECT_STREQ(BuildDataPath("data\\gym.qlv"), "data\\gym.qlv");
  EXPECT_EQ(BuildDataPath("x"), data_path);
  const std::string longer(300, 'a');
  // Long input is cut to 127 characters.
  EXPECT_EQ(std::string(BuildDataPath(longer.c_str())).size(), 127u);
  char name[32] = "data\\cut1.qlv";
  // The extension after the dot is replaced, and the returned pointer is the terminating NUL.
  char* end = ReplaceFileExtension(name, "txt");
  EXPECT_STREQ(name, "data\\cut1.txt");
  EXPECT_EQ(*end, '\0');
  char bare[32] = "readme";
  // A name without a dot gets ".pcx" appended.
  ReplaceFileExtension(bare, "pcx");
  EXPECT_STREQ(bare, "readme.pcx");
}

}   // namespace

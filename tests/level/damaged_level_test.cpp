// Damaged level files: each gives the loader's message (a section failure,
// or the fatal end the format calls for), never a crash or a read outside
// the file or a table.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/level/level_fixture.h"

using namespace level_writer;

namespace {

// One way to break a good level: a name for failure output, an edit of the plan, and the expected
// message. For non-fatal cases the message is matched as a prefix of message_buffer; for fatal
// ones it is searched anywhere in the exit text.
struct Damage {
  const char* what;
  std::function<void(LevelPlan&)> damage;
  const char* message;   // message_buffer after the failed load
  bool fatal = false;    // the program ends instead (message in the error text)
};

// Each entry edits a fresh RichLevel, so only one fault is present per load. Sector numbers in the
// messages are x * z_size + z: At(1, 1) in room 0 is 1 * 4 + 1 = 5. models[1] is object 7,
// statics[0] is static 3 and sprite_sequences[0] is sequence 84, as their messages show.
const Damage kDamages[] = {
    {"texture pages over 32", [](LevelPlan& s) { s.texture_pages = 33; },
     "ReadTexturePages(): Bad texture page count 33"},
    {"portal to a missing room", [](LevelPlan& s) { s.rooms[0].portals[0].adjoining_room = 2; },
     "LoadRoom(): Room 0 has a portal to room 2"},
    {"flipped room missing", [](LevelPlan& s) { s.rooms[1].flipped_room = 9; }, "LoadRoom(): Room 1 flips to room 9"},
    {"room below missing", [](LevelPlan& s) { s.rooms[0].At(1, 1).room_below = 7; },
     "LoadRoom(): Room 0 sector 5 opens into a missing room"},
    {"static instance of a missing static", [](LevelPlan& s) { s.rooms[0].statics[0].static_id = 50; },
     "LoadRoom(): Room 0 has static mesh 50"},
    {"sector floor data past the table",
     [](LevelPlan& s) { s.rooms[0].At(2, 1).floor_index = uint16_t(s.floor_words.size()); },
     "LoadRoom(): Bad floor data at"},
    {"floor data of an unknown type", [](LevelPlan& s) { s.SetFloorData(0, 2, 1, {{9}}); },
     "LoadRoom(): Bad floor data at"},
    {"floor data running off the table",
     [](LevelPlan& s) {
       s.floor_words.push_back(2);   // a slope without its body word and no end
       // The sector points at that lone last word, so the loader must stop at the end of the floor
       // table rather than read past it.
       s.rooms[0].At(2, 1).floor_index = uint16_t(s.floor_words.size() - 1);
     },
     "LoadRoom(): Bad floor data at"},
    {"floor portal to a missing room", [](LevelPlan& s) { s.SetFloorData(0, 2, 1, {PortalTo(4)}); },
     "LoadRoom(): Bad floor data at"},
    {"trigger without a last action",
     [](LevelPlan& s) {
       s.floor_words.insert(s.floor_words.end(), {0x8004, 0x3e00, 0x0001});
       // The sector points at the first of the three appended words, which are the last words of
       // the floor table, so reading on for another action would leave the table.
       s.rooms[0].At(2, 1).floor_index = uint16_t(s.floor_words.size() - 3);
     },
     "LoadRoom(): Bad floor data at"},
    {"mesh pointer past the meshes", [](LevelPlan& s) { s.mesh_pointers[1] = int32_t(s.mesh_words.size() * 2); },
     "ReadModels(): Bad mesh pointer 1"},
    {"negative mesh pointer", [](LevelPlan& s) { s.mesh_pointers[0] = -2; }, "ReadModels(): Bad mesh pointer 0"},
    {"mesh vertices running into the next mesh",
     [](LevelPlan& s) { ++s.mesh_words[size_t(s.mesh_pointers[1] / 2 + 5)]; }, "ReadModels(): Mesh 1 is cut short"},
    {"last mesh's shades past the mesh words",
     [](LevelPlan& s) {
       // The largest byte offset is the mesh placed last in the words; halving it gives its first
       // word index.
       const size_t last = size_t(*std::max_element(s.mesh_pointers.begin(), s.mesh_pointers.end()) / 2);
       // Word 5 of a mesh is the count bumped in the case above; the word after its three-word
       // entries is the one overwritten here.
       const size_t normals = last + 6 + 3 * size_t(s.mesh_words[last + 5]);
       // Only the "ReadModels(): Mesh" prefix is checked, so the rest of the message text is free
       // to vary.
       s.mesh_words[normals] = -30000;
     },
     "ReadModels(): Mesh"},
    {"room mesh vertices past its words", [](LevelPlan& s) { s.rooms[0].mesh[0] = 1000; },
     "LoadRoom(): Room 0 mesh is cut short"},
    {"room mesh without its sprite count", [](LevelPlan& s) { s.rooms[1].mesh.pop_back(); },
     "LoadRoom(): Room 1 mesh is cut short"},
    {"animation frames past the frame words",
     [](LevelPlan& s) { s.anims[1].frame_offset = int32_t(s.frames.size() * 2); },
     "ReadModels(): Animation 1 has frame offset"},
    {"animation going on to a missing animation", [](LevelPlan& s) { s.anims[0].next_anim = 99; },
     "ReadModels(): Animation 0 goes on to animation 99"},
    {"animation with state changes past the table", [](LevelPlan& s) { s.anims[1].change_count = 2; },
     "ReadModels(): Animation 1 has bad state changes"},
    {"animation with commands past the table",
     [](LevelPlan& s) { s.anims[2].first_command = int16_t(s.commands.size()); },
     "ReadModels(): Animation 2 has bad commands"},
    {"state change with ranges past the table", [](LevelPlan& s) { s.state_changes[0].range_count = 3; },
     "ReadModels(): State change 0 has bad ranges"},
    {"range going on to a missing animation", [](LevelPlan& s) { s.ranges[0].next_anim = -3; },
     "ReadModels(): Range 0 goes on to animation -3"},
    {"object id out of range", [](LevelPlan& s) { s.models[2].object = 191; }, "ReadModels(): Bad object id 191"},
    {"model meshes past the mesh pointers", [](LevelPlan& s) { s.models[1].mesh_count = 90; },
     "ReadModels(): Object 7 has bad meshes"},
    {"model bones past the bone words", [](LevelPlan& s) { s.models[1].bone_index = int32_t(s.bones.size()) - 4; },
     "ReadModels(): Object 7 has bad bones"},
    {"model frames past the frame words", [](LevelPlan& s) { s.models[0].frame_offset = -2; },
     "ReadModels(): Object 0 has frame offset -2"},
    {"model starting in a missing animation", [](LevelPlan& s) { s.models[0].first_anim = 40; },
     "ReadModels(): Object 0 has animation 40"},
    {"static id out of range", [](LevelPlan& s) { s.statics[0].id = 50; }, "ReadModels(): Bad static id 50"},
    {"static mesh missing", [](LevelPlan& s) { s.statics[0].object.mesh = 200; },
     "ReadModels(): Static 3 has mesh 200"},
    {"room static of a static the level does not define", [](LevelPlan& s) { s.statics.clear(); },
     "ReadSprites(): Room 0 has static mesh 3 without a model"},
    {"object texture on a missing page", [](LevelPlan& s) { s.object_textures[1].page = 2; },
     "ReadModels(): Object texture 1 uses page 2"},
    {"sprite on a missing page", [](LevelPlan& s) { s.sprite_textures[0].page = 5; },
     "ReadSprites(): Sprite 0 uses page 5"},
    {"too many sprite textures", [](LevelPlan& s) { s.sprite_textures.resize(513); },
     "ReadSprites(): Bad sprite texture count 513"},
    {"sprite sequence past the sprites", [](LevelPlan& s) { s.sprite_sequences[0].count = -3; },
     "ReadSprites(): Sequence 84 has bad sprites"},
    {"sprite sequence id out of range", [](LevelPlan& s) { s.sprite_sequences[1].id = 241; },
     "ReadSprites(): Bad sprite sequence id 241"},
    {"camera in a missing room", [](LevelPlan& s) { s.cameras[0].room = 2; }, "LoadItems(): Camera 0 is in room 2"},
    {"sound source of a missing effect", [](LevelPlan& s) { s.sound_sources[0].effect = 256; },
     "ReadSoundSources(): Source 0 plays effect 256"},
    {"no boxes",
     [](LevelPlan& s) {
       // Sectors are also set to kNoBox, so the empty box table is the only fault; otherwise a
       // sector naming a box would fail the sector check instead.
       s.boxes.clear();
       for (auto& r : s.rooms)
         for (auto& sector : r.sectors) sector.box = kNoBox;
     },
     "LoadBoxes(): Unable to load boxes"},
    {"no overlaps", [](LevelPlan& s) { s.overlaps.clear(); }, "LoadBoxes(): Unable to load box overlaps"},
    {"overlap list past the overlaps", [](LevelPlan& s) { s.boxes[2].overlap_index = uint16_t(s.overlaps.size()); },
     "LoadBoxes(): Box 2 has a bad overlap list"},
    {"overlap list without an end", [](LevelPlan& s) { s.overlaps.back() &= 0x7fff; }, "LoadBoxes(): Box"},
    {"overlap naming a missing box", [](LevelPlan& s) { s.overlaps[0] = uint16_t(0x8000 | s.boxes.size()); },
     "LoadBoxes(): Box 0 has a bad overlap list"},
    {"sector on a missing box", [](LevelPlan& s) { s.rooms[1].At(1, 2).box = uint16_t(s.boxes.size()); },
     "LoadBoxes(): Room 1 sector 6 has box"},
    {"texture animation naming a missing texture", [](LevelPlan& s) { s.texture_anims[3] = 3; },
     "ReadTextureAnimations(): Range 0 names texture 3"},
    {"texture animation range cut short", [](LevelPlan& s) { s.texture_anims[1] = 5; },
     "ReadTextureAnimations(): Range 0 is cut short"},
    {"item in a missing room", [](LevelPlan& s) { s.items[1].room = 2; }, "LoadItems(): Item 1 is in room 2"},
    {"item outside the world", [](LevelPlan& s) { s.items[1].y = -(1 << 28) - 1; },
     "LoadItems(): Item 1 lies outside the world"},
    {"item at the bottom of the int32 range", [](LevelPlan& s) { s.items[2].y = INT32_MIN; },
     "LoadItems(): Item 2 lies outside the world"},
    {"item object id out of range", [](LevelPlan& s) { s.items[1].object = 191; },
     "LoadItems(): Bad Object number (191) on Item 1", true},
    {"negative item object id", [](LevelPlan& s) { s.items[2].object = -1; },
     "LoadItems(): Bad Object number (-1) on Item 2", true},
    {"trigger naming a missing item",
     [](LevelPlan& s) { s.SetFloorData(1, 2, 2, {Trigger(0, 0x3e00, {TriggerAction(0, int32_t(s.items.size()))})}); },
     "LoadItems(): Trigger at"},
    {"trigger naming a missing camera",
     [](LevelPlan& s) { s.SetFloorData(1, 2, 2, {Trigger(0, 0, {CameraAction(1, 0, false, 0)})}); },
     "LoadItems(): Trigger at"},
    {"trigger naming a missing flip switch",
     [](LevelPlan& s) { s.SetFloorData(1, 2, 2, {Trigger(0, 0, {TriggerAction(3, 10)})}); }, "LoadItems(): Trigger at"},
};

// A current's point holds the current's strength where a camera's holds its
// room: only the points that camera actions show need a room.
TEST_F(LevelTest, CurrentPointKeepsItsStrengthInTheRoomField) {
  // Action 2 treats the point's room field as a strength, so room 40 is accepted; action 1 treats
  // it as a camera's room, and 40 is past the two rooms.
  struct Case {
    int32_t action;   // 1 camera, 2 current
    int32_t loads;
  };
  for (const Case c : {Case{2, 1}, Case{1, 0}}) {
    LevelPlan plan = RichLevel();
    // RichLevel already has camera 0, so this point is index 1, which is the number the refusal
    // message names.
    const int16_t point = plan.AddCamera(40, 1024, -512, 1024, 3);   // strength 40, box 3
    plan.SetFloorData(1, 2, 2,
                      {Trigger(0, 0, {c.action == 1 ? CameraAction(point, 0, false, 0) : TriggerAction(2, point)})});
    // The trigger is rebuilt on each pass, so only the action type differs between the two cases.
    ASSERT_EQ(Load(plan), c.loads) << c.action << ": " << message_buffer;
    if (c.loads) {
      // The value 40 stays in the room field unchanged when the point is used by a current.
      EXPECT_EQ(fixed_cameras[point].room, 40);
      EXPECT_EQ(fixed_cameras[point].flags, 3);
    } else {
      EXPECT_STREQ(message_buffer, "LoadItems(): Camera 1 is in room 40");
    }
  }
}

TEST_F(LevelTest, TriggerInALevelWithoutItemsIsRefused) {
  LevelPlan plan = SmallLevel();
  plan.items.clear();
  // Level 20 may have no items at all, as the title level, but a trigger naming item 0 still has
  // nothing to refer to.
  plan.SetFloorData(0, 1, 1, {Trigger(0, 0x3e00, {TriggerAction(0, 0)})});
  // rfind(..., 0) == 0 is a prefix test, since the message goes on with the trigger's position.
  EXPECT_EQ(Load(plan, 20), 0);
  EXPECT_EQ(std::string(message_buffer).rfind("LoadItems(): Trigger at", 0), 0u) << message_buffer;
}

TEST_F(LevelTest, DamagedLevelsGiveTheirMessages) {
  for (const Damage& d : kDamages) {
    LevelPlan plan = RichLevel();
    d.damage(plan);
    // A marker text, so a failed load that writes no message cannot pass on text left from the
    // previous case.
    std::snprintf(message_buffer, sizeof message_buffer, "untouched");
    if (d.fatal) {
      // FatalText catches the exit and then sets the machine and the pool up again, so the next
      // case can load normally.
      const std::string text = FatalText([&] { Load(plan); });
      EXPECT_NE(text.find(d.message), std::string::npos) << d.what << ": " << text;
    } else {
      EXPECT_EQ(Load(plan), 0) << d.what;
      // The message must start message_buffer; the text after the prefix is not checked.
      EXPECT_EQ(std::string(message_buffer).rfind(d.message, 0), 0u) << d.what << ": " << message_buffer;
    }
  }
}

// Counts written over a good file's fields: the loader must not trust them.
TEST_F(LevelTest, NegativeAndHugeCountsFailTheirSection) {
  // The patch overwrites the first bytes of a section of a good file with an untrusted count; the
  // exact message is not checked, only that the load fails.
  struct Patch {
    int section;
    int32_t value;
    int bytes;   // 2 or 4: width of the count
  };
  // Two-byte patches use small and mid values (-1, 1000, 30000, 32767); four-byte ones go up to
  // 0x7fffffff, so size products overflow 32 bits.
  const Patch patches[] = {
      {4, -1, 2},         {4, 1000, 2},        {5, -1, 4},          {5, 0x7fffffff, 4}, {6, -5, 4},
      {7, 0x40000000, 4}, {8, -1, 4},          {13, 0x7ffffff0, 4}, {14, 5000, 4},      {15, -1, 4},
      {16, -3, 4},        {17, -1, 4},         {18, 99999, 4},      {19, -1, 4},        {20, 0x10000000, 4},
      {21, -1, 4},        {22, 0x7fffffff, 4}, {24, -2, 4},         {25, -1, 4},        {25, 0x7fffffff, 4},
      {28, -1, 2},        {28, 30000, 2},      {29, -1, 2},         {29, 32767, 2},
  };
  LevelLayout layout;
  const std::vector<uint8_t> good = WriteLevel(RichLevel(), &layout);
  for (const Patch& p : patches) {
    std::vector<uint8_t> bytes = good;
    const size_t at = layout.section_start[size_t(p.section)];
    // Little-endian, low byte first: -1 in two bytes becomes ff ff, and 0x7fffffff in four becomes
    // ff ff ff 7f.
    for (int i = 0; i < p.bytes; ++i) bytes[at + size_t(i)] = uint8_t(uint32_t(p.value) >> (8 * i));
    WriteLevelBytes(dir_.path(), 0, bytes);
    EXPECT_EQ(LoadLevelByNumber(0), 0) << "section " << p.section << " count " << p.value;
  }
}

// A block that would not fit a 32-bit pool request is refused even when the
// file is long enough to hold it.
TEST(LevelFileTest, BlocksPastThirtyTwoBitsAreRefused) {
  LevelFile file;
  // With 2^33 bytes left the file length never limits the request, so only the size product is
  // tested.
  file.remaining = int64_t(1) << 33;
  // 0x3fffffff two-byte elements is 0x7ffffffe bytes, which is accepted.
  EXPECT_TRUE(LevelHolds(&file, 0x3fffffff, 2));
  // 0x40000000 × 2 and 0x20000000 × 4 both reach 0x80000000 and are refused, as is a negative
  // element size.
  EXPECT_FALSE(LevelHolds(&file, 0x40000000, 2));
  EXPECT_FALSE(LevelHolds(&file, 0x20000000, 4));
  EXPECT_FALSE(LevelHolds(&file, 1, -1));
}

TEST_F(LevelTest, ZoneTablesCutShortNameTheMissingTable) {
  LevelLayout layout;
  const LevelPlan plan = RichLevel();
  const std::vector<uint8_t> good = WriteLevel(plan, &layout);
  const char* names[3] = {"ground_zone", "ground2_zone", "fly_zone"};
  // Six tables of boxes.size() two-byte entries each, in two sets of three, hence names[table %
  // 3].
  for (int table = 0; table < 6; ++table) {
    std::vector<uint8_t> bytes = good;
    // Cut one byte into table `table`, after all tables before it. With table 4, four whole tables
    // remain and the fifth, named ground2_zone, is short.
    bytes.resize(layout.section_start[23] + size_t(table) * plan.boxes.size() * 2 + 1);
    WriteLevelBytes(dir_.path(), 0, bytes);
    EXPECT_EQ(LoadLevelByNumber(0), 0);
    EXPECT_EQ(std::string(message_buffer), std::string("LoadBoxes(): Unable to load '") + names[table % 3] + "'");
  }
}

TEST_F(LevelTest, FileCutShortInEverySectionFails) {
  LevelLayout layout;
  const std::vector<uint8_t> good = WriteLevel(RichLevel(), &layout);
  // Each section is cut at its start, one byte in, halfway and one byte before its end. Section 30
  // ends at the file size, and cuts at or past the size are skipped because they would be the
  // whole file.
  for (int section = 1; section <= 30; ++section) {
    const size_t start = layout.section_start[size_t(section)];
    const size_t end = section == 30 ? layout.size : layout.section_start[size_t(section + 1)];
    for (size_t cut : {start, start + 1, start + (end - start) / 2, end - 1}) {
      if (cut >= layout.size) continue;
      std::vector<uint8_t> bytes(good.begin(), good.begin() + std::ptrdiff_t(cut));
      WriteLevelBytes(dir_.path(), 0, bytes);
      EXPECT_EQ(LoadLevelByNumber(0), 0) << "section " << section << " cut at " << cut;
    }
  }
  // The uncut file must still load, which shows the failures came from the cuts alone and restores
  // level 0.
  WriteLevelBytes(dir_.path(), 0, good);
  EXPECT_EQ(LoadLevelByNumber(0), 1) << message_buffer;
}

}   // namespace

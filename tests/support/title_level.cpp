// The title level and the start-up pictures of the title kit: no test
// framework here, so that the sample-world generator can write them too.
#include "frontend/text.h"
#include "kernel/game/game_flow.h"
#include "tests/support/pcx_writer.h"
#include "tests/support/title_kit.h"

namespace title_kit {

namespace {

constexpr int32_t kFontGlyphs = 110;
constexpr int32_t kGlyphHeight = 12;
constexpr int16_t kRingMeshHalfSize = 40;

constexpr RingModel kRingModels[] = {
    {81, 5, 30}, {71, 7, 30}, {72, 4, 25},  {95, 1, 1},   {96, 1, 1},  {97, 1, 1},
    {73, 1, 1},  {99, 2, 12}, {108, 1, 26}, {109, 1, 20}, {129, 1, 1}, {133, 1, 1},
};

// A small model of cubes side by side, one looping animation of `frames`
// key frames that turn each cube a little further. The cubes carry normals,
// as ring items do, so that the ring's light shades them: vertex shades
// added to the ring's own shade would leave them at the darkest shade.
void AddRingModel(level_writer::LevelPlan& plan, const RingModel& m) {
  level_writer::ModelPlan model;
  model.object = m.object;
  model.mesh_count = m.meshes;
  model.first_mesh = int16_t(plan.mesh_pointers.size());
  for (int16_t i = 0; i < m.meshes; ++i) plan.AddLitMesh(kRingMeshHalfSize);
  model.bone_index = int32_t(plan.bones.size());
  for (int16_t i = 1; i < m.meshes; ++i) plan.bones.insert(plan.bones.end(), {0, 2 * kRingMeshHalfSize + 8, 0, 0});
  model.frame_offset = int32_t(plan.frames.size() * 2);
  const int16_t h = kRingMeshHalfSize;
  for (int16_t f = 0; f < m.frames; ++f) {
    const std::vector<int16_t> head = {int16_t(-h), int16_t(m.meshes * 2 * h), int16_t(-h), h, int16_t(-h),
                                       h,           int16_t(-m.meshes * h),    0,           0, 0};
    plan.frames.insert(plan.frames.end(), head.begin(), head.end());
    for (int16_t i = 0; i < m.meshes; ++i) plan.frames.insert(plan.frames.end(), {0, int16_t(f * 2)});
  }
  model.first_anim = plan.AddAnimation(m.frames, 0, model.frame_offset);
  plan.models.push_back(model);
}

void AddFrontEndModels(level_writer::LevelPlan& plan) {
  AddFont(plan, 0);
  for (const RingModel& m : kRingModels) AddRingModel(plan, m);
}

void WritePicture(const std::string& root, const std::string& name, uint8_t colour) {
  pcx_writer::PcxPlan plan = pcx_writer::Sized(640, 480);
  for (size_t i = 0; i < plan.pixels.size(); ++i) plan.pixels[i] = uint8_t(colour + (i / 640) / 60);
  pcx_writer::WriteFile(root, name, plan);
}

}   // namespace

void AddFont(level_writer::LevelPlan& plan, uint16_t page) {
  const int16_t first = plan.AddSprites(kFontObject, kFontGlyphs);
  for (int32_t g = 0; g < kFontGlyphs; ++g) {
    SpriteTexture& t = plan.sprite_textures[size_t(first + g)];
    const int32_t w = GlyphWidth(g) > 0 ? GlyphWidth(g) : 4;
    t.page = page;
    t.u = uint8_t((g % 16) * 16);
    t.v = uint8_t((g / 16) * 16);
    t.width = uint16_t(w * 256);
    t.height = uint16_t(kGlyphHeight * 256);
    t.left = 0;
    t.top = int16_t(-kGlyphHeight);
    t.right = int16_t(w);
    t.bottom = 0;
  }
}

level_writer::LevelPlan TitleLevel() {
  level_writer::LevelPlan plan = level_writer::SmallLevel();
  AddFrontEndModels(plan);
  return plan;
}

void WriteTitleData(const std::string& root, const std::vector<int32_t>& levels) {
  level_writer::WriteLevelFile(root, kLevelTitle, TitleLevel());
  for (int32_t level : levels) level_writer::WriteLevelFile(root, level, TitleLevel());
  WritePicture(root, "data/ostrelpc.pcx", 16);
  WritePicture(root, "data/titleh.pcx", 32);
}

}   // namespace title_kit

// The sample world's figures: models of a few shaped, coloured parts on
// bones, posed key frame by key frame, so that a player sees what each is
// and what it does. Level 1's creature (a tawny, four-legged leaper that
// sits, prowls, runs, leaps, bites and falls on its side when it dies),
// Vessa's moves and her hands on what she works, the lever (a plate on the
// wall with a handle that swings down as Vessa pulls it, and up again),
// and the cut-scene's actors (Vessa, a tall stranger in a long coat with a
// staff, and a leaper sitting beside them), with a camera that circles
// them.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "kernel/world/level.h"
#include "tests/support/level_writer.h"
#include "tools/sample_world/sample_meshes.h"

namespace sample_world {

// One part of a figure: a mesh of boxes on a bone. Part 0 is the root; each
// further part hangs at `joint` from the joint of the part before it, or,
// with `bone_flags` 1 (pop), from the joint last pushed (flag 2, push).
// `pictures`[i] are on box `picture_boxes`[i] of the part.
struct FigurePart {
  uint8_t bone_flags;
  Point3 joint;
  std::vector<FlatBox> boxes;
  std::vector<FacePicture> pictures = {};
  std::vector<size_t> picture_boxes = {};
};
using Figure = std::vector<FigurePart>;

// A part's turn in degrees, applied about y, then x, then z. A positive x
// turn swings what hangs below a joint forward (+z) and lifts a nose; a
// positive y turn turns +z toward +x; a positive z turn lays +x down.
struct Turn {
  double x = 0, y = 0, z = 0;
};
// One key frame's pose: the root's offset and every part's turn.
struct Pose {
  Point3 root{};
  std::vector<Turn> turns;
};

// Gives `model` the figure's meshes and bones (its key frames are its
// animations' own).
void AddFigureMeshes(level_writer::LevelPlan& plan, level_writer::ModelPlan& model, const Figure& figure,
                     Shading shading = Shading::kByFacing);
// The model of `object`, with `figure` as its meshes and bones (in place of
// whatever the plan held for it); returns its record.
level_writer::ModelPlan& SetFigure(level_writer::LevelPlan& plan, int32_t object, const Figure& figure);
// Gives animation `anim` of a figure the key frames `poses` (one per
// `interval` frames and one past its last frame), each with the bounds of
// its posed parts, or `bounds` (x, y, z min and max) when given.
void SetAnimPoses(level_writer::LevelPlan& plan, int16_t anim, const Figure& figure, const std::vector<Pose>& poses,
                  int16_t interval, const std::array<int16_t, 6>* bounds = nullptr);
// The key poses of an animation `frames` long at `interval`: `pose`(t) at
// t = frame / frames of each key frame (a cycle's phase).
std::vector<Pose> KeyPoses(int32_t frames, int32_t interval, const std::function<Pose(double)>& pose);
// Level 1's creature as a leaper of that body, every animation posed; its
// living key frames keep the bounds that its collision and path finding know.
void ShapeCreature(level_writer::LevelPlan& plan);
// Gives the animations of `object`'s model each key frame they read, a copy
// of the model's first (its rest): for a model that its animations move by
// their speed alone, whose moves run longer than the key frames it has.
void HoldStill(level_writer::LevelPlan& plan, int32_t object);
// Levers, keyholes and puzzle holes stand at the centre of the sector
// before their wall, facing it: the wall's face is this far ahead of their
// origin.
constexpr int16_t kWallFace = 512;
// The plates of keyholes and puzzle holes on the wall: `height` high with
// their foot kPlateFoot above the floor (up is -y), `depth` out from it.
constexpr int16_t kPlateFoot = -700;
struct WallPlate {
  int16_t height, depth;
};
constexpr WallPlate kKeyholePlate{120, 24}, kSocketPlate{200, 6}, kFilledSocketPlate{200, 30};
// The lever on the wall: a plate and a handle up when off, down when on,
// swinging through its throws across the wall's face; Vessa's pull (from
// where she stops against the wall before it) reaches for its grip, pulls
// it down (or pushes it up) with her hand on it, and lets go, in step with
// the handle.
void ShapeLever(level_writer::LevelPlan& plan);
// Vessa's grip, push, pull and letting go of a block: her hands come up
// from her sides onto its face, she leans into a push and back from a
// pull, stepping with it, and lets go. Only her turns and her hips' height
// change: her bounds and root offsets stay as they carry her. The grip
// loops on from its hold.
void ShapeHerHandsOnTheBlock(level_writer::LevelPlan& plan);
// Vessa's use of a keyhole and of a puzzle hole: her right hand up to the
// plate on the wall, fingers first, and down again.
void ShapeHerUseOfHoles(level_writer::LevelPlan& plan);
// Vessa's figure: her 15 boxes on the bones they hang from, narrower than
// the player kit's so that her arms, hands and feet keep within a little
// of her radius, which the wall rule keeps between her middle and a wall.
// Every model that carries her body (hers, the guns', the outfit's and her
// twin's) takes these boxes and bones. Call before posing her moves.
void ShapeHerFigure(level_writer::LevelPlan& plan);
// Her part `mesh`'s box (x, y, z min and max in its own frame), as
// ShapeHerFigure gives it.
std::array<int16_t, 6> HerPartBox(int32_t mesh);
// Vessa's moves, so that one picture tells each: she walks and runs with
// her arms swinging against her legs, up and down steps too, and stops;
// steps aside and, turning on the spot, in place; staggers back from a
// wall she runs into; crouches to jump, tucks her legs in a jump and lands
// in a crouch, reaches out with her arms as she falls, swan dives with
// them spread, and hops back off both feet; reaches up for an edge, hangs
// from it by her hands, shimmies along it hand over hand and pulls herself
// up over it; climbs a ledge with her hands on its top and a knee up, and
// hauls herself out of the water onto its edge; kneels to pick up; curls up
// and rolls head over heels, turning round; flinches away from a blow.
// Under water she lies along her heading about where she is, her arms
// stroking and her legs kicking, or treads upright; at the surface her
// head is out of the water. Dying she falls on her face, on spikes
// crumples onto her knees among them, drowned floats limp. Her turns and
// her hips' height change; elsewhere her bounds and root offsets stay as
// they carry her, but for her climbs, her run, her crouch, her moves at
// the surface and her holds on an edge. A wall ahead, behind or beside her
// stops her middle her radius from it: on her feet and at the surface her
// moves keep all of her within a little of that radius of her middle (her
// run and her swim reach further behind her, and their roots go back along
// her heading so as not to reach past it ahead). A climb keeps all of her
// out of what she climbs over in every frame (its key frames one a frame),
// and carries her root and her bounds on to her stand where the move at
// its end puts her. Where she hangs from an edge, reaches for one or jumps
// up to one, the top of her bounds (which the catch and the hang hold at
// the edge) is where her hands hold it, 840 above her feet's place: a jump
// up to a ledge reaches hands a little over 800 up.
void ShapeHerMoves(level_writer::LevelPlan& plan);
// The cut-scene's actors (objects 77, 78 and 80) and the pistols' arms that
// scenes 17 and 19 lend actor 77 (object 1), and camera keys that circle
// them.
void ShapeActors(level_writer::LevelPlan& plan);
std::vector<CutSceneFrame> ActorCameraKeys();

}   // namespace sample_world

/*
 * DefaultMoviePlan fills the header lines of a well-formed plan. WriteMovieFile lays out the
 * header lines, optional NUL padding, each chunk's video then sound, the catalogue and any
 * trailing bytes. It also fills in the last-chunk and catalogue-offset lines unless the plan says
 * otherwise.
 */
#include "tests/support/movie_file_writer.h"

MovieFilePlan DefaultMoviePlan(int32_t width, int32_t height, int32_t frames_per_chunk) {
  MovieFilePlan plan;
  // Index 0 is an empty placeholder, so indices match the 1-based MovieLine numbers. The "0" lines
  // for the last chunk and catalogue offset are replaced when the auto flags are set.
  plan.lines = {"",
                "ARMovie",
                "Test movie",
                "1 January",
                "Kelvarn tests",
                "124",
                std::to_string(width),
                std::to_string(height),
                "16",
                "12.5",
                "1",
                "11025",
                "1",
                "8",
                std::to_string(frames_per_chunk),
                "0",
                "0",
                "0",
                "0",
                "0",
                "0",
                "0"};
  return plan;
}

std::string WriteMovieFile(const MovieFilePlan& plan, std::vector<uint32_t>* chunk_offsets,
                           uint32_t* catalogue_offset) {
  // Header lengths depend on the numbers written into them; settle them by
  // writing twice with the numbers the first pass found.
  uint32_t catalogue_at = 0;
  std::vector<uint32_t> offsets;
  std::string out;
  // Pass 1 writes offset 0, and each later pass writes the offset the pass before it found. The
  // digits of that number change the header length and move everything after it. Only the last
  // pass is returned.
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<std::string> lines = plan.lines;
    // With no chunks this line reads "-1".
    if (plan.auto_last_chunk) lines[kLineLastChunk] = std::to_string(int64_t(plan.chunks.size()) - 1);
    if (plan.auto_catalogue_offset) lines[kLineCatalogueOffset] = std::to_string(catalogue_at);
    out.clear();
    for (size_t n = 1; n < lines.size(); ++n) out += lines[n] + "\n";
    if (plan.chunk_align > 0) {
      while (out.size() % plan.chunk_align != 0) out.push_back('\0');
    }
    offsets.clear();
    for (const MovieFileChunk& c : plan.chunks) {
      offsets.push_back(uint32_t(out.size()));
      out.append(c.video.begin(), c.video.end());
      out.append(c.sound.begin(), c.sound.end());
    }
    catalogue_at = uint32_t(out.size());
    if (plan.catalogue.empty()) {
      for (size_t k = 0; k < plan.chunks.size(); ++k) {
        // Each catalogue line is "offset,video bytes;sound bytes".
        out += std::to_string(offsets[k]) + "," + std::to_string(plan.chunks[k].video.size()) + ";" +
               std::to_string(plan.chunks[k].sound.size()) + "\n";
      }
    } else {
      for (const std::string& line : plan.catalogue) out += line + "\n";
    }
    out += plan.after_catalogue;
  }
  if (chunk_offsets != nullptr) *chunk_offsets = offsets;
  if (catalogue_offset != nullptr) *catalogue_offset = catalogue_at;
  return out;
}

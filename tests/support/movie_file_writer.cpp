#include "tests/support/movie_file_writer.h"

MovieFileSpec DefaultMovieSpec(int32_t width, int32_t height, int32_t frames_per_chunk) {
  MovieFileSpec spec;
  spec.lines = {"",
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
  return spec;
}

std::string WriteMovieFile(const MovieFileSpec& spec, std::vector<uint32_t>* chunk_offsets,
                           uint32_t* catalogue_offset) {
  // Header lengths depend on the numbers written into them; settle them by
  // writing twice with the numbers the first pass found.
  uint32_t catalogue_at = 0;
  std::vector<uint32_t> offsets;
  std::string out;
  for (int pass = 0; pass < 3; ++pass) {
    std::vector<std::string> lines = spec.lines;
    if (spec.auto_last_chunk) lines[kLineLastChunk] = std::to_string(int64_t(spec.chunks.size()) - 1);
    if (spec.auto_catalogue_offset) lines[kLineCatalogueOffset] = std::to_string(catalogue_at);
    out.clear();
    for (size_t n = 1; n < lines.size(); ++n) out += lines[n] + "\n";
    if (spec.chunk_align > 0) {
      while (out.size() % spec.chunk_align != 0) out.push_back('\0');
    }
    offsets.clear();
    for (const MovieFileChunk& c : spec.chunks) {
      offsets.push_back(uint32_t(out.size()));
      out.append(c.video.begin(), c.video.end());
      out.append(c.sound.begin(), c.sound.end());
    }
    catalogue_at = uint32_t(out.size());
    if (spec.catalogue.empty()) {
      for (size_t k = 0; k < spec.chunks.size(); ++k) {
        out += std::to_string(offsets[k]) + "," + std::to_string(spec.chunks[k].video.size()) + ";" +
               std::to_string(spec.chunks[k].sound.size()) + "\n";
      }
    } else {
      for (const std::string& line : spec.catalogue) out += line + "\n";
    }
    out += spec.after_catalogue;
  }
  if (chunk_offsets != nullptr) *chunk_offsets = offsets;
  if (catalogue_offset != nullptr) *catalogue_offset = catalogue_at;
  return out;
}

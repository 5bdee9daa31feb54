// A tiny PNG writer for looking at frames: 8-bit palette images in stored
// (uncompressed) deflate blocks, so no compression library is needed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The PNG file bytes of a width x height image of palette indices; palette
// holds 256 entries of 8-bit red, green, blue.
std::vector<uint8_t> EncodePalettePng(const uint8_t* pixels, int32_t width, int32_t height, const uint8_t* palette);
// Writes it to path; false when the file cannot be written.
bool WritePalettePng(const std::string& path, const uint8_t* pixels, int32_t width, int32_t height,
                     const uint8_t* palette);

// The same for 0x00RRGGBB pixels, as a truecolour PNG.
std::vector<uint8_t> EncodeRgbPng(const uint32_t* pixels, int32_t width, int32_t height);
bool WriteRgbPng(const std::string& path, const uint32_t* pixels, int32_t width, int32_t height);

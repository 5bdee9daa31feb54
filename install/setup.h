// The installer program: its start, menu state machine, install-directory
// editor, input and drawing. Started under the install name it offers to
// install the game and set up the sound card; under any other name (the
// installed copy) it offers the sound setup only.
#pragma once
#include <cstdint>

struct TextSlot;

// The exit codes: Exit is 0 and Finished is 1 (the settings were saved);
// 2 after the "Setup Failed" screen (the install directory or hmiset.cfg
// could not be made, nothing saved); 3 after a fatal end.
constexpr int32_t kSetupFailedExitCode = 2;
constexpr int32_t kSetupFatalExitCode = 3;
constexpr const char* kInstallProgramName = "INSTALLK.EXE";
// This platform's name of the same program (started as `install`).
constexpr const char* kInstallProgramHostName = "install";

enum SetupMode : int32_t { kSetupSoundOnly = 0, kSetupNotInstalled = 1, kSetupInstalled = 2 };

enum SetupState : int32_t {
  kStateMain = 0,
  kStateDirectory = 1,
  kStateSound = 2,
  kStateSelectCard = 3,
  kStateSelectPort = 4,
  kStateSelectDma = 5,
  kStateSelectIrq = 6,
  kStateComplete = 7,
  kStateInstalling = 8,
  // "Setup Failed": what could not be made, and "Exit".
  kStateFailed = 9,
  kStateQuit = -1,
  kStateFinished = -2,
  kStateFailedEnd = -3,
};

enum SetupText : int32_t {
  kTextTitle,
  kTextInstall,
  kTextStartGame,
  kTextSoundSetup,
  kTextExit,
  kTextDirectory,
  kTextSoundCardSetup,
  kTextAutoDetect,
  kTextTest,
  kTextContinue,
  kTextSelectCard,
  kTextSelectPort,
  kTextSelectDma,
  kTextSelectIrq,
  kTextCompleteSetup,
  kTextSaveSettings,
  kTextInstalling,
  kTextPortNA,
  kTextDmaNA,
  kTextIrqNA,
  kTextComplete,
  kTextCompleted,
  kSetupTextCount
};
extern const char* const setup_texts[kSetupTextCount];

constexpr int32_t kSetupStringCount = 20;
extern TextSlot* setup_strings[kSetupStringCount];
extern int32_t setup_mode;
extern int32_t setup_item;
extern int32_t setup_last_item;
extern int32_t card_chain;
extern char install_path[200];
extern int32_t install_path_cursor;
extern const char default_install_path[];

// Newly pressed input bits, the typed key's scan code (0 none).
extern int32_t setup_input;
extern int32_t setup_typed_key;
extern const int16_t setup_key_layouts[2][13];
// The character of each scan code below 212 (0 none).
extern const char* const setup_key_chars;

// The program: `argv0` is the name it was started under. Ends with the
// exit code of its last state (0 Exit, 1 Finished, 2 after "Setup Failed");
// a fatal end leaves through the platform.
[[noreturn]] void SetupMain(const char* argv0);
// Its three parts: the start (returns the first state), one frame of the
// menu loop (returns the next state), and the end by the final state.
int32_t StartSetup(const char* argv0);
int32_t RunSetupFrame(int32_t state);
[[noreturn]] void EndSetup(int32_t state);
void InitSetupSystem();
void InitSetupScreen();
int32_t SetupModeFromName(const char* argv0);

int32_t UpdateSetupMenu(int32_t state);
void BuildSetupMenu(int32_t state);
void ClearSetupMenu();
int32_t ValidateInstallPath(const char* text);
void ReadSetupInput();
int32_t IsSetupKeyDown(int32_t slot);

void DrawSetupBackground();
void DrawSetupString(TextSlot* slot);
void InsertGlyphSprite(int32_t x, int32_t y, int32_t z, int32_t scale_x, int32_t scale_y, int32_t sprite,
                       int32_t cursor_width, int32_t glyph_height);
void FlushDrawList();
int32_t ShowSetupFrame();
// One whole frame: reset the draw list, background, strings, flush, show.
void DrawSetupFrame();
// The item line of the "Installing" screen.
void ChangeSetupLine(const char* text);

// The installer's screen-mode step: frees any buffer the surface has and
// allocates exactly its size.
int32_t SetSetupScreenMode(struct DisplaySurface* surface);

// Ends the program with `message` and the fatal exit code.
[[noreturn]] void SetupFatal(const char* message);

void SetupToProgramStart();   // program-start values of the installer's modules

// Internals shared by the files of the platform layer (never included
// outside src/platform).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/i_system.h"

// A display surface: an SDL surface in the display's 16-bit format. The
// null back end uses the same memory surfaces without a window.
struct PlatformSurface {
  SDL_Surface* pixels;  // owned
  int lost;             // the null back end's simulated loss of the memory
  int keyed;            // a colour key is set
  uint32_t key;         // the colour key
};

// The SDL pixel format of the display at the depth (16: 5-6-5, 15: 5-5-5).
uint32_t I_FormatForDepth(int depth);
// The format every new surface gets (the display's, once the mode is set).
uint32_t I_CurrentFormat();

// Text conversions between the game's Latin-1 strings and UTF-8.
std::string I_Latin1ToUtf8(const char* text);
// False when a character does not fit into Latin-1.
bool I_Utf8ToLatin1(const char* text, std::string* out);

// The folders on disk that a game folder name (Latin-1, "Worlds") stands for:
// the data folder's, and in second the player's when it is another folder
// ("" otherwise). Absolute names stay as they are.
std::string I_RealFolders(const char* folder, std::string* second);

// ---- Back-end entry points ------------------------------------------------
bool Sdl_CreateWindow(const char* title, bool windowed);
void Sdl_DestroyWindow();
bool Sdl_PeekMessage(PlatformMessage* msg);
void Sdl_WaitMessage(PlatformMessage* msg);
void Sdl_PostQuitMessage(int code);
bool Sdl_GetCursorPos(int* x, int* y);
int Sdl_KeyToChar(int virtualKey);
uint32_t Sdl_GetTicks();
void Sdl_MessageBox(const char* text, const char* title);
bool Sdl_SetVideoMode(int width, int height, uint32_t format);
int Sdl_GetRefreshRate();
void Sdl_CloseVideo();
void Sdl_Present(SDL_Surface* back);
void Sdl_SetPacing(bool on);
// The game's window (null without one), for the platform's tests.
SDL_Window* Sdl_Window();
const char* Sdl_PresentName();

bool Null_CreateWindow(const char* title, bool windowed);
void Null_DestroyWindow();
bool Null_PeekMessage(PlatformMessage* msg);
void Null_WaitMessage(PlatformMessage* msg);
void Null_PostQuitMessage(int code);
bool Null_GetCursorPos(int* x, int* y);
int Null_KeyToChar(int virtualKey);
uint32_t Null_GetTicks();
void Null_MessageBox(const char* text, const char* title);
bool Null_SetVideoMode(int width, int height, int depth, uint32_t* format);
int Null_GetRefreshRate();
void Null_Flipped();
// The null back end prints nothing (I_NullSetQuiet).
bool Null_Quiet();

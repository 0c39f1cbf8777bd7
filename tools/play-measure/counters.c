/* Preloaded into the program by tools/measure-play.sh (LD_PRELOAD), it counts without changing
 * what the program does:
 *   frames  - buffer swaps, one per presented frame;
 *   flushes - full audio blocks, each of which asks the device queue's size before it is queued
 *             or dropped (the sound thread's questions only: the voice's device watch asks too);
 *   queued  - blocks queued to the device; flushes - queued blocks were dropped.
 * Every 30 frames, and at exit, the counts are written as one line to the file PLAY_COUNTERS
 * names. */
#define _GNU_SOURCE
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static atomic_ulong frames, flushes, queued;

static void write_counts(void) {
  const char *path = getenv("PLAY_COUNTERS");
  if (path == NULL) return;
  FILE *file = fopen(path, "w");
  if (file == NULL) return;
  fprintf(file, "frames=%lu flushes=%lu queued=%lu\n", atomic_load(&frames), atomic_load(&flushes),
          atomic_load(&queued));
  fclose(file);
}

__attribute__((destructor)) static void at_exit(void) { write_counts(); }

void SDL_GL_SwapWindow(SDL_Window *window) {
  static void (*real)(SDL_Window *);
  if (real == NULL) *(void **)&real = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  real(window);
  if (atomic_fetch_add(&frames, 1) % 30 == 29) write_counts();
}

static int on_sound_thread(void) {
  char name[16] = "";
  pthread_getname_np(pthread_self(), name, sizeof name);
  return strcmp(name, "Emulator_Z80_PS") == 0; /* the system keeps 15 characters of a name */
}

Uint32 SDL_GetQueuedAudioSize(SDL_AudioDeviceID device) {
  static Uint32 (*real)(SDL_AudioDeviceID);
  if (real == NULL) *(void **)&real = dlsym(RTLD_NEXT, "SDL_GetQueuedAudioSize");
  if (on_sound_thread()) atomic_fetch_add(&flushes, 1);
  return real(device);
}

int SDL_QueueAudio(SDL_AudioDeviceID device, const void *data, Uint32 length) {
  static int (*real)(SDL_AudioDeviceID, const void *, Uint32);
  if (real == NULL) *(void **)&real = dlsym(RTLD_NEXT, "SDL_QueueAudio");
  atomic_fetch_add(&queued, 1);
  return real(device, data, length);
}

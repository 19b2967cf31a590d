// emscripten --js-library: SDL 2.26.5's audio code calls two of emscripten's helpers without
// asking for them, so the link would leave them out ("autoResumeAudioContext is not
// defined" on opening the sound). The game calls this once to bring them in.
mergeInto(LibraryManager.library, {
  pawstrike_sdl_needs__deps: ['$autoResumeAudioContext', '$dynCall'],
  pawstrike_sdl_needs: function () {},
});

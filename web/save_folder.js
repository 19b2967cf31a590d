// Runs before the game's main (emscripten --pre-js): the data folder /save lives in the
// browser's IndexedDB, loaded before the first frame; Module.pawSync copies it back, one copy
// at a time (a call during a copy makes one more once it ends). A write reaches lasting
// storage only when its copy has ended.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  addRunDependency('load-save');
  FS.syncfs(true, function (error) {
    if (error) console.error('pawstrike: cannot read the save from the browser storage: ' + error);
    removeRunDependency('load-save');
  });
});

(function () {
  var copying = false;
  var again = false;
  Module.pawSync = function () {
    if (copying) {
      again = true;
      return;
    }
    copying = true;
    FS.syncfs(false, function (error) {
      copying = false;
      if (error) console.error('pawstrike: cannot write the save to the browser storage: ' + error);
      if (again) {
        again = false;
        Module.pawSync();
      } else if (Module.onSaved) {
        Module.onSaved();
      }
    });
  };
  Module.pawSyncing = function () {
    return copying || again;
  };
})();

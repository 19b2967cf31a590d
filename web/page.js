// The page around the game: reads the game's options from the query, makes sure no other tab
// of the game is writing the same save, shows the loading bar, then starts the game's script.
// Touch, sound and the picture are the game's own (SDL in the canvas); this adds the
// fullscreen button, the service worker and the messages a player needs.
'use strict';

(function () {
  const loading = document.getElementById('loading');
  const fill = document.getElementById('fill');
  const message = document.getElementById('message');
  const canvas = document.getElementById('canvas');
  const fullscreen = document.getElementById('fullscreen');
  const errors = [];

  function fail(text) {
    fill.parentElement.style.display = 'none';
    message.textContent = text;
    loading.style.display = 'flex';
  }

  // The command line's options as query parameters, with the same names and meanings:
  // ?autoplay=1&stages=3&frames=N&dt=S&scene=NAME&set=KEY=VALUE (repeatable)&trace=console.
  function commandLine(query) {
    const args = ['--data-dir', '/save'];
    for (const [name, value] of query) {
      if (name === 'autoplay') {
        if (value !== '0' && value !== 'false') args.push('--autoplay');
      } else if (name === 'trace') {
        if (value !== 'console') throw new Error('trace=' + value + ': only trace=console is possible in a page');
        args.push('--trace', '/dev/stdout');
      } else if (['stages', 'frames', 'dt', 'scene', 'set'].includes(name)) {
        args.push('--' + name, value);
      } else {
        throw new Error('unknown option "' + name + '" (the page takes autoplay, stages, frames, dt, scene, set and trace=console)');
      }
    }
    return args;
  }

  let args;
  try {
    args = commandLine(new URLSearchParams(location.search));
  } catch (error) {
    fail(error.message);
    return;
  }

  window.Module = {
    canvas,
    arguments: args,
    // Trace lines (trace=console) and the game's log go to the console as they are written.
    print: (line) => console.log(line),
    printErr: (line) => {
      console.warn(line);
      if (line.startsWith('pawstrike: ')) errors.push(line.slice('pawstrike: '.length));
    },
    setStatus: (text) => {
      // emscripten's "Downloading data... (done/total)".
      const progress = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (progress) fill.style.width = (100 * progress[1] / progress[2]).toFixed(1) + '%';
    },
    monitorRunDependencies: (left) => {
      if (left === 0) fill.style.width = '100%';
    },
    onRuntimeInitialized: () => {
      loading.style.display = 'none';
      canvas.focus();
      // The first picture is drawn in the next animation frame.
      requestAnimationFrame(() => requestAnimationFrame(() => {
        window.pawFirstFrameAt = performance.now();
      }));
    },
    onGameOver: (status) => {
      if (status !== 0) fail(errors.length ? errors[errors.length - 1] : 'The game stopped (status ' + status + ').');
      else fail('Thanks for playing. Reload the page to play again.');
      window.pawGameOver = status;
    },
    onAbort: (what) => fail('The game stopped: ' + what),
  };

  function start() {
    window.pawStarted = true;
    const script = document.createElement('script');
    script.src = 'pawstrike.js';
    script.onerror = () => fail('The game could not be loaded. Check the connection and reload.');
    document.body.appendChild(script);
  }

  // One tab at a time writes the save: the first holds a lock for as long as it is open.
  if (navigator.locks) {
    navigator.locks.request('pawstrike-save', { ifAvailable: true }, (lock) => {
      if (!lock) {
        fail('Pawstrike is already open in another tab or window. Close it there to play here.');
        window.pawRefused = true;
        return undefined;
      }
      start();
      return new Promise(() => {});  // held until the page goes
    });
  } else {
    start();
  }

  // Fullscreen on request (a phone's home-screen start is fullscreen already).
  const canFullscreen = document.fullscreenEnabled && !matchMedia('(display-mode: fullscreen)').matches;
  function showButton() {
    fullscreen.style.display = canFullscreen && !document.fullscreenElement ? 'block' : 'none';
  }
  fullscreen.addEventListener('click', () => {
    document.documentElement.requestFullscreen({ navigationUI: 'hide' }).catch(() => {});
    canvas.focus();
  });
  document.addEventListener('fullscreenchange', showButton);
  showButton();

  // What the game wrote is kept when the tab goes to the background or is closed.
  document.addEventListener('visibilitychange', () => {
    if (document.hidden && Module.pawSync) Module.pawSync();
  });
  window.addEventListener('pagehide', () => Module.pawSync && Module.pawSync());

  // A double tap would zoom on some phones even with the viewport fixed.
  document.addEventListener('dblclick', (event) => event.preventDefault(), { passive: false });
  document.addEventListener('gesturestart', (event) => event.preventDefault());

  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }
})();

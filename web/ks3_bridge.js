// The page's side of the web platform (src/console/web/web_platform.cpp), put in front of the
// game's own JavaScript: the emulator's input queued for the game, the sleeps of its waits, the
// bytes it draws, and its files in the browser's storage (IndexedDB through IDBFS, mounted at
// the game's working directory and written back after each save).
//
// The page (page.js) sets Module.ks3Terminal (the emulator) and Module.ks3Events (what the page
// wants to hear of) before this script runs.
var KS3_HOME = '/ks3';

Module.ks3 = (function () {
  var input = [];     // pieces of the emulator's input, as UTF-8 bytes, oldest first
  var wake = null;    // ends the current sleep when input comes (null when none waits for it)
  var encoder = new TextEncoder();
  var cells = 0, characters = 0;
  var saving = false, saveAgain = false, saveWaiters = [];
  var events = Module.ks3Events || {};

  var channel = new MessageChannel(), resumed = [];
  channel.port1.onmessage = function () { resumed.shift()(); };
  function resumeSoon(resume) {
    resumed.push(resume);
    channel.port2.postMessage(null);
  }

  function tell(name, value) {
    if (typeof events[name] === 'function') events[name](value);
  }

  function save() {
    if (saving) { saveAgain = true; return; }
    saving = true;
    FS.syncfs(false, function (error) {
      saving = false;
      if (error) console.error('Kestrion 3: the files could not be stored', error);
      if (saveAgain) { saveAgain = false; save(); return; }
      var waiters = saveWaiters;
      saveWaiters = [];
      waiters.forEach(function (resolve) { resolve(); });
      tell('filesChanged');
    });
  }

  return {
    input: function (text) {
      input.push(encoder.encode(text));
      if (wake) wake();
    },
    start: function (cellsAddress, charactersAddress) {
      cells = cellsAddress;
      characters = charactersAddress;
      tell('started');
    },
    write: function (bytes) { Module.ks3Terminal.write(bytes); },
    takeInput: function (buffer, capacity) {
      if (input.length === 0) return 0;
      var piece = input[0];
      var length = Math.min(piece.length, capacity);
      HEAPU8.set(piece.subarray(0, length), buffer);
      if (length === piece.length) input.shift(); else input[0] = piece.subarray(length);
      return length;
    },
    inputWaiting: function () { return input.length > 0; },
    sleep: function (ms, wakeOnInput) {
      return new Promise(function (resolve) {
        var timer = null, finished = false;
        var done = function (woken) {
          if (finished) return;
          finished = true;
          if (timer !== null) clearTimeout(timer);
          wake = null;
          resolve(woken);
        };
        if (wakeOnInput) {
          if (input.length > 0) { resolve(1); return; }
          wake = function () { done(1); };
        }
        // Whole milliseconds up, so that a wait does not end just short of its deadline and
        // sleep again for the rest. The game goes on in a message task, not in the timer's: a
        // timer set in a chain of timers is stretched to 4 ms, which would stretch the quarter
        // waits of a fast tick.
        if (ms >= 0)
          timer = setTimeout(function () { timer = null; resumeSoon(function () { done(0); }); },
            Math.ceil(ms));
      });
    },
    seed: function () {
      var asked = new URLSearchParams(location.search).get('seed');
      return asked !== null && /^[0-9]+$/.test(asked) ? Number(asked) % 4294967296 : -1;
    },
    filesChanged: save,
    ended: function () { tell('ended'); },
    askBeforeLeaving: function (ask) {
      window.onbeforeunload = ask ? function (event) { event.preventDefault(); return ''; } : null;
    },
    // The screen the game holds: its 50 rows as text and as attribute bytes.
    screen: function () {
      var rows = [], attrs = [];
      if (cells === 0) return { rows: rows, attrs: attrs };
      for (var y = 0; y < 50; ++y) {
        var text = '', row = [];
        for (var x = 0; x < 80; ++x) {
          var at = cells + 2 * (y * 80 + x);
          text += String.fromCodePoint(HEAPU32[(characters >> 2) + HEAPU8[at]]);
          row.push(HEAPU8[at + 1]);
        }
        rows.push(text);
        attrs.push(row);
      }
      return { rows: rows, attrs: attrs };
    },
    // Resolves when every file written so far is in the browser's storage.
    saved: function () {
      if (!saving) return Promise.resolve();
      return new Promise(function (resolve) { saveWaiters.push(resolve); });
    },
    // The level files, for the page's buttons: in the level directory the options name (line
    // 40 of KS3.OPT), or in the working directory.
    levelDirectory: function () {
      var directory = KS3_HOME;
      try {
        var lines = FS.readFile(KS3_HOME + '/KS3.OPT', { encoding: 'utf8' }).split('\r\n');
        var named = (lines[39] || '').trim();
        if (named !== '' && FS.isDir(FS.stat(KS3_HOME + '/' + named).mode))
          directory = KS3_HOME + '/' + named;
      } catch (e) { /* no options, or no such directory: the working directory */ }
      return directory;
    },
    levelFiles: function () {
      var directory = Module.ks3.levelDirectory();
      return FS.readdir(directory).filter(function (name) {
        return /\.lvl$/i.test(name) && FS.isFile(FS.stat(directory + '/' + name).mode);
      }).sort();
    },
    readLevel: function (name) {
      return FS.readFile(Module.ks3.levelDirectory() + '/' + name);
    },
    writeLevel: function (name, bytes) {
      FS.writeFile(Module.ks3.levelDirectory() + '/' + name, bytes);
      save();
    },
  };
})();

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir(KS3_HOME);
  FS.mount(IDBFS, {}, KS3_HOME);
  addRunDependency('ks3-files');
  FS.syncfs(true, function (error) {
    if (error) console.error('Kestrion 3: the stored files could not be read', error);
    FS.chdir(KS3_HOME);
    removeRunDependency('ks3-files');
  });
});

// The page around the game: the terminal emulator it draws in, 80 by 50 and scaled to the window
// with its shape kept, the key strokes it sends to the game, and the two buttons for level files.
// The game itself (kestrion3.js, with ks3_bridge.js in front) starts after this script.
(function () {
  // The sixteen colours of the text screen, in the emulator's order (red and blue swapped).
  var PALETTE = ['#000000', '#aa0000', '#00aa00', '#aa5500', '#0000aa', '#aa00aa', '#00aaaa',
    '#aaaaaa', '#555555', '#ff5555', '#55ff55', '#ffff55', '#5555ff', '#ff55ff', '#55ffff',
    '#ffffff'];
  var NAMES = ['black', 'red', 'green', 'yellow', 'blue', 'magenta', 'cyan', 'white'];
  var theme = { background: PALETTE[0], foreground: PALETTE[7], cursor: PALETTE[7] };
  NAMES.forEach(function (name, i) {
    theme[name] = PALETTE[i];
    theme['bright' + name[0].toUpperCase() + name.slice(1)] = PALETTE[8 + i];
  });

  var term = new Terminal({
    cols: 80, rows: 50, scrollback: 0, fontSize: 16, lineHeight: 1,
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace',
    theme: theme, cursorBlink: false, drawBoldTextInBrightColors: false,
    allowProposedApi: false, convertEol: false,
  });
  var game = document.getElementById('game');
  term.open(game);
  // Drawn on a canvas: the emulator's drawing with the page's elements costs several times more.
  term.loadAddon(new CanvasAddon.CanvasAddon());
  term.focus();

  // Scaled to fit the window, its aspect kept: the largest font that fits, the rest of the way
  // by scaling.
  var BASE_FONT = 16;
  function fit() {
    var stage = document.getElementById('stage');
    game.style.transform = 'translateX(-50%)';
    if (term.options.fontSize !== BASE_FONT) term.options.fontSize = BASE_FONT;
    var width = game.offsetWidth, height = game.offsetHeight;
    if (width === 0 || height === 0) return;
    term.options.fontSize = Math.max(4, Math.floor(BASE_FONT *
      Math.min(stage.clientWidth / width, stage.clientHeight / height)));
    var rest = Math.min(stage.clientWidth / game.offsetWidth,
      stage.clientHeight / game.offsetHeight);
    game.style.transform = 'translateX(-50%) scale(' + rest + ')';
  }
  window.addEventListener('resize', fit);
  fit();
  setTimeout(fit, 100);
  if (document.fonts && document.fonts.ready) document.fonts.ready.then(fit);

  var select = document.getElementById('level-files');
  var download = document.getElementById('download-level');
  var load = document.getElementById('load-level');
  var chooser = document.getElementById('level-file-input');

  function refreshLevels() {
    var names = [];
    try { names = Module.ks3.levelFiles(); } catch (e) { names = []; }
    var chosen = select.value;
    select.textContent = '';
    names.forEach(function (name) {
      var option = document.createElement('option');
      option.value = option.textContent = name;
      select.appendChild(option);
    });
    if (names.indexOf(chosen) >= 0) select.value = chosen;
    select.disabled = download.disabled = names.length === 0;
    if (names.length === 0) {
      var none = document.createElement('option');
      none.textContent = 'no level files';
      select.appendChild(none);
    }
  }

  download.addEventListener('click', function () {
    var name = select.value;
    var bytes = Module.ks3.readLevel(name);
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 1000);
    term.focus();
  });
  load.addEventListener('click', function () { chooser.click(); });
  chooser.addEventListener('change', function () {
    var file = chooser.files[0];
    chooser.value = '';
    if (!file) return;
    // The game's level files are named by the level: up to 8 letters and digits, then .LVL.
    var base = file.name.replace(/\.lvl$/i, '').toUpperCase();
    if (!/^[A-Z0-9]{1,8}$/.test(base) || !/\.lvl$/i.test(file.name)) {
      alert('A level file is named by its level: up to 8 letters and digits, then .LVL');
      return;
    }
    file.arrayBuffer().then(function (buffer) {
      Module.ks3.writeLevel(base + '.LVL', new Uint8Array(buffer));
      refreshLevels();
      term.focus();
    });
  });
  select.addEventListener('focus', refreshLevels);

  window.Module = {
    ks3Terminal: term,
    ks3Events: {
      started: function () { refreshLevels(); },
      filesChanged: refreshLevels,
      ended: function () {
        document.getElementById('help').textContent =
          'The game has ended: reload the page to play again';
      },
    },
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
  };
  term.onData(function (data) { if (Module.ks3) Module.ks3.input(data); });

  // The screen the game holds, read-only: { rows: 50 strings of 80 characters, attrs: 50 rows of
  // 80 attribute bytes }.
  window.ks3Screen = function () { return Module.ks3 ? Module.ks3.screen() : { rows: [], attrs: [] }; };
  // Resolves when the files written so far are stored in the browser.
  window.ks3Saved = function () { return Module.ks3 ? Module.ks3.saved() : Promise.resolve(); };
})();

// The game in a real browser: the site of build-web/site/ served on 127.0.0.1 and driven in
// headless Chromium through puppeteer-core, reading the screen the game holds through
// window.ks3Screen().
//
//   node tests/console/web/browser_test.mjs SITE MEMORY_SCREEN
//
// SITE is the built site, MEMORY_SCREEN the ks3_memory_screen program, which plays the same keys
// on the memory platform. Each check prints one line; the last line counts them, and the exit
// code is 1 when one failed.
import { execFileSync } from 'node:child_process';
import { mkdtemp, readFile, readdir, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { launchBrowser } from '../../../web/browser.mjs';
import { serveSite } from '../../../web/serve.mjs';

const [site, memoryScreenArgument] = process.argv.slice(2);
if (!site || !memoryScreenArgument) {
  console.error('usage: node browser_test.mjs SITE MEMORY_SCREEN');
  process.exit(2);
}

const memoryScreen = resolve(memoryScreenArgument);
const KEY_GAP_MS = 40;
// Two origins, so two stores of files: the level compared with the memory platform starts
// without files, as the memory platform does; the other checks share theirs.
const server = await serveSite(site);
const origin = `http://127.0.0.1:${server.address().port}`;
const freshServer = await serveSite(site);
const freshOrigin = `http://127.0.0.1:${freshServer.address().port}`;
const { browser, close } = await launchBrowser();

function repeat(key, times) {
  return Array(times).fill(key);
}

async function openGame(query = '', at = origin) {
  const page = await browser.newPage();
  page.ks3Errors = [];
  page.on('pageerror', (error) => page.ks3Errors.push(error.message));
  page.on('requestfailed', (request) => page.ks3Errors.push(`failed: ${request.url()}`));
  page.on('request', (request) => {
    if (!request.url().startsWith(at) && !request.url().startsWith('data:'))
      page.ks3Errors.push(`fetched from elsewhere: ${request.url()}`);
  });
  await page.goto(`${at}/${query}`);
  await waitForText(page, 'M A D E   B Y', 'the main menu');
  await page.click('#game');
  return page;
}

async function screenText(page) {
  return (await page.evaluate(() => window.ks3Screen().rows)).join('\n');
}

async function waitForText(page, text, what, timeout = 20000) {
  try {
    await page.waitForFunction((t) => window.ks3Screen().rows.join('\n').includes(t),
      { timeout, polling: 50 }, text);
  } catch {
    throw new Error(`${what} did not appear ("${text}"); the screen:\n${await screenText(page)}`);
  }
}

async function waitForTextGone(page, text, what, timeout = 10000) {
  try {
    await page.waitForFunction((t) => !window.ks3Screen().rows.join('\n').includes(t),
      { timeout, polling: 50 }, text);
  } catch {
    throw new Error(`${what} stayed ("${text}"); the screen:\n${await screenText(page)}`);
  }
}

// Presses the keys one after the other; "Shift+X" holds Shift for X.
async function press(page, keys) {
  for (const key of keys) {
    if (key.startsWith('Shift+')) {
      await page.keyboard.down('Shift');
      await page.keyboard.press(key.slice(6));
      await page.keyboard.up('Shift');
    } else {
      await page.keyboard.press(key === 'Space' ? ' ' : key);
    }
    await new Promise((done) => setTimeout(done, KEY_GAP_MS));
  }
}

// Waits until the screen stays as it is for a while, and returns it.
async function settledScreen(page, quietMs = 800, timeout = 60000) {
  const end = Date.now() + timeout;
  let last = JSON.stringify(await page.evaluate(() => window.ks3Screen()));
  let since = Date.now();
  while (Date.now() < end) {
    await new Promise((done) => setTimeout(done, 100));
    const now = JSON.stringify(await page.evaluate(() => window.ks3Screen()));
    if (now !== last) {
      last = now;
      since = Date.now();
    } else if (Date.now() - since >= quietMs) {
      return JSON.parse(now);
    }
  }
  throw new Error('the screen did not settle');
}

function noErrors(page) {
  if (page.ks3Errors.length > 0) throw new Error(`the page reported: ${page.ks3Errors.join('; ')}`);
}

const checks = [];
function check(name, run) {
  checks.push({ name, run });
}

check('the title, the menu and the page around them appear', async () => {
  const page = await openGame();
  const text = await screenText(page);
  for (const item of ['START GAME', 'LEVEL EDITOR', 'CUSTOMIZE CONTROLS', 'VIEW HI-SCORES',
    'MANUAL', 'QUIT', '╦ ╦ ╔╗ ╔═ ╬═'])
    if (!text.includes(item)) throw new Error(`"${item}" is not on the screen:\n${text}`);
  const help = await page.$eval('#help', (element) => element.textContent);
  if (help !== 'Click the game, then play with the keyboard') throw new Error(`help: ${help}`);
  // The emulator shows what the game holds: the menu's items in its rows.
  const shown = await page.evaluate(() => {
    const buffer = Module.ks3Terminal.buffer.active;
    return Array.from({ length: 50 }, (_, y) => buffer.getLine(y).translateToString()).join('\n');
  });
  if (!shown.includes('START GAME')) throw new Error('the emulator does not show the menu');
  // The arrows and TAB reach the game, not the page.
  await press(page, ['ArrowDown']);
  await waitForText(page, 'Press SPACE to enter the level editor', 'the LEVEL EDITOR help line');
  await press(page, ['Tab']);
  const focused = await page.evaluate(() => document.activeElement?.className ?? '');
  if (!focused.includes('xterm')) throw new Error(`TAB moved the focus to "${focused}"`);
  noErrors(page);
  await page.close();
});

// Two computer players at speed 10 with a goal of 10 points on the first level; the options are
// chosen on the options screen, which writes them to KS3.OPT when the game starts.
const MATCH_KEYS = [
  'Space', // START GAME
  'ArrowDown', 'ArrowDown', 'ArrowDown', 'Space', // player 1: Computer
  'ArrowDown', 'ArrowDown', 'Space', ...repeat('ArrowUp', 5), 'Space', // game speed 10
  'ArrowDown', 'ArrowDown', 'Space', ...repeat('ArrowDown', 29), 'Space', // level goal 10
  ...repeat('ArrowUp', 7), 'Space', // Start game
];
const SEED = 5;

check('a level of two computers ends with the screen of the memory platform, cell for cell',
  async () => {
    const page = await openGame(`?seed=${SEED}`, freshOrigin);
    await press(page, MATCH_KEYS);
    await waitForText(page, 'Press SPACE to start game...', 'the start prompt');
    await press(page, ['Space']);
    await waitForText(page, 'Level completed!', 'the end of the level', 60000);
    const shown = await settledScreen(page);
    const work = await mkdtemp(join(tmpdir(), 'ks3-memory-'));
    let expected;
    try {
      expected = JSON.parse(execFileSync(memoryScreen, [String(SEED), ...MATCH_KEYS, 'Space'],
        { cwd: work }).toString());
    } finally {
      await rm(work, { recursive: true, force: true });
    }
    const differences = [];
    for (let y = 0; y < 50; ++y)
      for (let x = 0; x < 80; ++x) {
        const a = [...(shown.rows[y] ?? '')][x], b = [...expected.rows[y]][x];
        const attrA = shown.attrs[y]?.[x], attrB = expected.attrs[y][x];
        if (a !== b || attrA !== attrB)
          differences.push(`(${x + 1},${y + 1}) '${a}'/${attrA} instead of '${b}'/${attrB}`);
      }
    if (differences.length > 0)
      throw new Error(`${differences.length} cells differ: ${differences.slice(0, 8).join(', ')}` +
        `\nthe page:\n${shown.rows.join('\n')}\nthe memory platform:\n${expected.rows.join('\n')}`);
    // And the emulator shows that screen: each glyph, and the colours of each cell that shows
    // one (a blank shows only its background).
    const unlike = await page.evaluate(() => {
      const screen = window.ks3Screen();
      const buffer = Module.ks3Terminal.buffer.active;
      const ANSI = [0, 4, 2, 6, 1, 5, 3, 7]; // text palette order to the emulator's
      const colour = (c) => ANSI[c & 7] + (c & 8);
      const found = [];
      for (let y = 0; y < 50; ++y) {
        const line = buffer.getLine(y);
        const glyphs = [...screen.rows[y]];
        for (let x = 0; x < 80; ++x) {
          const cell = line.getCell(x);
          const glyph = cell.getChars() || ' ';
          const attr = screen.attrs[y][x];
          const background = cell.isBgDefault() ? 0 : cell.getBgColor();
          const foreground = cell.isFgDefault() ? -1 : cell.getFgColor();
          if (glyph !== glyphs[x] || background !== colour((attr >> 4) & 7) ||
              (glyph !== ' ' && foreground !== colour(attr & 15)))
            found.push(`(${x + 1},${y + 1}) '${glyph}' ${foreground}/${background} for ` +
              `'${glyphs[x]}' attr ${attr}`);
        }
      }
      return found;
    });
    if (unlike.length > 0)
      throw new Error(`the emulator shows ${unlike.length} cells otherwise: ${unlike.slice(0, 8)}`);
    noErrors(page);
    await page.close();
  });

check('options and a level drawn in the editor are still there after a reload', async () => {
  const page = await openGame();
  // Game speed 7 on the options screen, kept in KS3.OPT when the screen is left.
  await press(page, ['Space']);
  await waitForText(page, 'Press SPACE to start game', 'the options screen');
  await press(page, ['ArrowUp', 'ArrowUp', 'ArrowUp', 'Space', 'ArrowUp', 'ArrowUp', 'Space']);
  await waitForText(page, 'Game speed: 7', 'game speed 7');
  await press(page, ['Escape']);
  await waitForText(page, 'Press SPACE to start the game', 'the menu');
  // A new level WALL with a wall drawn from the middle of the arena, saved in the editor.
  await press(page, ['ArrowDown', 'Space']);
  await waitForText(page, 'F1: new level', 'the level manager');
  await press(page, ['F1', 'w', 'a', 'l', 'l', 'Enter']);
  await press(page, ['F2']);
  await waitForText(page, "Press 'H' for help", 'the drawing editor');
  await press(page, ['F3', 'ArrowUp', 'F1']);
  await waitForText(page, 'Autodraw: Line', 'autodraw Line');
  await press(page, ['Shift+ArrowRight', 'Shift+ArrowRight', 'Shift+ArrowRight']);
  await waitForText(page, '(49,23)', 'the cursor at column 49');
  await press(page, ['Shift+ArrowDown', 'Shift+ArrowDown']);
  await waitForText(page, '(49,29)', 'the cursor at row 29');
  // Work not yet saved: leaving the page asks first, and Ctrl-C asks the editor's quit question.
  if (await page.evaluate(() => window.onbeforeunload === null))
    throw new Error('leaving the page with the drawing unsaved asks nothing');
  await page.keyboard.down('Control');
  await page.keyboard.press('c');
  await page.keyboard.up('Control');
  await waitForText(page, 'Do you want to save before quitting?', 'the quit question after Ctrl-C');
  await press(page, ['Escape']);
  await waitForTextGone(page, 'Do you want to save before quitting?', 'the quit question');
  await press(page, ['s']);
  await waitForText(page, 'Level saved!', 'the saved box');
  await press(page, ['Space']);
  await waitForTextGone(page, 'Level saved!', 'the saved box');
  await page.evaluate(() => window.ks3Saved());
  if (await page.evaluate(() => window.onbeforeunload !== null))
    throw new Error('leaving the page still asks after the level was saved');
  const listed = await page.$$eval('#level-files option', (options) => options.map((o) => o.value));
  if (!listed.includes('WALL.LVL')) throw new Error(`the page lists ${listed.join(', ')}`);

  await page.reload();
  await waitForText(page, 'M A D E   B Y', 'the main menu after the reload');
  await page.click('#game');
  await press(page, ['Space']);
  await waitForText(page, 'Game speed: 7', 'game speed 7 after the reload');
  await press(page, ['Escape']);
  await waitForText(page, 'Press SPACE to start the game', 'the menu');
  await press(page, ['ArrowDown', 'Space']);
  await waitForText(page, 'WALL', 'WALL in the level manager');
  await press(page, ['F2']);
  await waitForText(page, "Press 'H' for help", 'the drawing editor');
  const rows = (await page.evaluate(() => window.ks3Screen().rows));
  if ([...rows[22]].slice(39, 49).join('') !== '═════════╗')
    throw new Error(`row 23 holds "${[...rows[22]].slice(39, 49).join('')}", not the wall`);
  for (let y = 23; y <= 28; ++y)
    if ([...rows[y]][48] !== '║') throw new Error(`no ║ at column 49 of row ${y + 1}`);
  noErrors(page);
  await page.close();
});

check('a level file is downloaded as it is stored and loaded back under another name',
  async () => {
    const page = await openGame();
    const folder = await mkdtemp(join(tmpdir(), 'ks3-download-'));
    try {
      const session = await page.createCDPSession();
      await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
      await page.select('#level-files', 'WALL.LVL');
      await page.click('#download-level');
      let files = [];
      for (let i = 0; i < 100 && !files.includes('WALL.LVL'); ++i) {
        await new Promise((done) => setTimeout(done, 100));
        files = await readdir(folder);
      }
      if (!files.includes('WALL.LVL')) throw new Error(`downloaded: ${files.join(', ')}`);
      const downloaded = await readFile(join(folder, 'WALL.LVL'));
      const stored = Buffer.from(await page.evaluate(
        () => Array.from(Module.ks3.readLevel('WALL.LVL'))));
      if (downloaded.length === 0 || !downloaded.equals(stored))
        throw new Error('the download differs from the stored level');

      const copy = join(folder, 'copy.lvl');
      await writeFile(copy, downloaded);
      const chooser = await page.$('#level-file-input');
      await chooser.uploadFile(copy);
      await page.waitForFunction(() => Module.ks3.levelFiles().includes('COPY.LVL'),
        { timeout: 5000 });
      await page.evaluate(() => window.ks3Saved());
      // The game finds it: the level manager lists it.
      await press(page, ['ArrowDown', 'Space']);
      await waitForText(page, 'COPY', 'COPY in the level manager');
    } finally {
      await rm(folder, { recursive: true, force: true });
    }
    noErrors(page);
    await page.close();
  });

check('a full game of two players goes through the results and the upgrade shop', async () => {
  const page = await openGame();
  // Two human players, a full game of two levels with the shop, speed 5, goal 1000.
  await page.evaluate(() => {
    const lines = ['0', '2', '0', '0', '2', '5', '5', '1000', '0', '1', '1', '0', 'UP', 'DO', 'LE',
      'RI', 'RETURN', '+', '-', 'E', 'X', 'S', 'F', 'TAB', 'Q', 'A', '1', 'Level 1 ', 'Level 1 ',
      'Level 1 '];
    while (lines.length < 40) lines.push('');
    FS.writeFile('/ks3/KS3.OPT', lines.map((line) => line + '\r\n').join(''));
  });
  await press(page, ['Space']);
  await waitForText(page, 'Start game', 'the options screen');
  await press(page, ['Space']);
  await waitForText(page, 'Press SPACE to start game...', 'the start prompt');
  await press(page, ['Space']);
  await new Promise((done) => setTimeout(done, 1000));
  await press(page, ['e']); // player 2 turns up, into the wall
  await waitForText(page, 'Player 2 crashed!', 'the crash box');
  await press(page, ['Space']);
  await waitForText(page, 'CURRENT RESULTS', 'the results after level 1');
  await press(page, ['Space']);
  await waitForText(page, 'UPGRADE SHOP', "player 1's shop");
  await waitForText(page, 'Player 1 : ', "player 1's points");
  const points = async () => Number([...(await page.evaluate(() => window.ks3Screen().rows))[8]]
    .slice(44, 50).join('').trim());
  const before = await points();
  if (!(before >= 50)) throw new Error(`player 1 has ${before} points in the shop`);
  await press(page, ['+']); // a Stinger, 4 points
  await waitForText(page, `Player 1 : ${before - 4}`, 'the points after buying a Stinger');
  await press(page, ['Enter']);
  // Player 2's shop, told by its help line (its worm may have eaten a bonus on its way).
  await waitForText(page, 'Press TAB when finished', "player 2's shop");
  await press(page, ['Tab']);
  await waitForText(page, 'Press SPACE to start game...', 'the start prompt of level 2');
  noErrors(page);
  await page.close();
});

check('the controls take the keys of both players, the hi-scores and the manual open, QUIT ends',
  async () => {
    const page = await openGame();
    await press(page, ['ArrowDown', 'ArrowDown']);
    await waitForText(page, 'Press SPACE to change the game controls', 'CUSTOMIZE CONTROLS');
    await press(page, ['Space']);
    await waitForText(page, 'Player 1', "player 1's turn");
    await press(page, ['a', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Enter', '+', '-']);
    await waitForText(page, 'Player 2', "player 2's turn");
    await press(page, ['A', 'e', 'x', 's', 'f', 'Tab', 'q', 'z']);
    await waitForText(page, 'Your selections have been saved', 'the closing text');
    await page.evaluate(() => window.ks3Saved());
    const options = await page.evaluate(
      () => new TextDecoder().decode(FS.readFile('/ks3/KS3.OPT')).split('\r\n').slice(12, 26));
    const expected = ['A', 'DO', 'LE', 'RI', 'RETURN', '+', '-', 'E', 'X', 'S', 'F', 'TAB', 'Q', 'Z'];
    if (options.join(' ') !== expected.join(' '))
      throw new Error(`lines 13-26 of KS3.OPT are ${options.join(' ')}`);
    await press(page, ['Space', 'ArrowDown']);
    await waitForText(page, 'Press SPACE to view the hi-scores', 'VIEW HI-SCORES');
    await press(page, ['Space']);
    await waitForText(page, '--------------------  -----  --/--/--', 'the hi-score table');
    await press(page, ['Escape', 'ArrowDown']);
    await waitForText(page, 'Press SPACE to read the manual', 'MANUAL');
    await press(page, ['Space']);
    await waitForText(page, 'Table of Contents', 'the table of contents');
    await press(page, ['Space']);
    await waitForText(page, ' 1. Introduction ─── 1/3 ', 'the first page of the introduction');
    await press(page, ['Escape', 'Escape', 'ArrowDown']);
    await waitForText(page, 'Press SPACE to quit', 'QUIT');
    await press(page, ['Space']);
    await page.waitForFunction(() => document.getElementById('help').textContent.includes('ended'),
      { timeout: 10000 });
    noErrors(page);
    await page.close();
  });

let failed = 0;
for (const { name, run } of checks) {
  const start = Date.now();
  try {
    await run();
    console.log(`ok   ${name} (${Date.now() - start} ms)`);
  } catch (error) {
    ++failed;
    console.log(`FAIL ${name} (${Date.now() - start} ms)\n${error.message}`);
  }
}
await close();
server.close();
freshServer.close();
console.log(`${checks.length} browser checks, ${failed} failed`);
process.exit(failed > 0 ? 1 : 0);

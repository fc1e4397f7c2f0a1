// Figures of the game in the browser, measured in headless Chromium (not a test: it asserts
// nothing and prints what it measured):
//
//   node bench/web_figures.mjs [--seconds S] [--runs N]
//
// - the site's size (build-web/site/, as ./make.sh web builds it);
// - the time from opening the page to the first screen of the game and to the main menu;
// - the CPU the browser spends while the page idles on the menu;
// - ticks a second, and the CPU, during a level of two computer players at speeds 5 and 10
//   (goal 1000, so that the level runs on), against the nominal rate of 1000 / (160 - 15 x speed).
//
// The ticks are read from the level's tick counter in the game's memory, so it builds a site of
// its own, build-web-bench/site/, with the counter's address exported (KS3_WEB_TICK_PROBE). CPU
// is the sum over Chromium's processes (and the page's renderer alone) of the CPU time the
// browser reports for them, over the time measured; 100% is one core.
import { execFileSync } from 'node:child_process';
import { readdirSync, statSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from '../web/browser.mjs';
import { serveSite } from '../web/serve.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const options = { seconds: 10, runs: 3 };
for (let i = 2; i < process.argv.length; i += 2) {
  const name = process.argv[i].replace(/^--/, '');
  if (!(name in options)) {
    console.error('usage: node bench/web_figures.mjs [--seconds S] [--runs N]');
    process.exit(2);
  }
  options[name] = Number(process.argv[i + 1]);
}

function sleep(ms) {
  return new Promise((done) => setTimeout(done, ms));
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function siteBytes(directory) {
  return readdirSync(directory).reduce((sum, name) => sum + statSync(join(directory, name)).size, 0);
}

// ---- The sites ------------------------------------------------------------------------------

function build(folder, extra) {
  const env = { ...process.env, NODE_PATH: '/usr/share/nodejs' };
  execFileSync('emcmake', ['cmake', '-S', root, '-B', join(root, folder),
    '-DCMAKE_BUILD_TYPE=Release', ...extra], { env, stdio: 'ignore' });
  execFileSync('cmake', ['--build', join(root, folder), '-j', '4'], { env, stdio: 'ignore' });
}
console.log('building build-web/site/ and build-web-bench/site/ ...');
build('build-web', []);
build('build-web-bench', ['-DKS3_WEB_TICK_PROBE=ON']);
const realSite = join(root, 'build-web/site');
const benchSite = join(root, 'build-web-bench/site');

// ---- The browser ----------------------------------------------------------------------------

const { browser, close } = await launchBrowser();

// A page of its own origin (so with no files stored), on the given site.
async function openPage(site, query = '') {
  const server = await serveSite(site);
  const page = await browser.newPage();
  const started = Date.now();
  await page.goto(`http://127.0.0.1:${server.address().port}/${query}`);
  return { page, server, started };
}

async function waitForText(page, text, timeout = 30000) {
  await page.waitForFunction((t) => window.ks3Screen().rows.join('\n').includes(t),
    { timeout, polling: 10 }, text);
}

async function press(page, keys) {
  for (const key of keys) {
    await page.keyboard.press(key === 'Space' ? ' ' : key);
    await sleep(30);
  }
}

// CPU seconds so far: of all of Chromium's processes, and of its renderers.
async function cpuSeconds() {
  const session = await browser.target().createCDPSession();
  const { processInfo } = await session.send('SystemInfo.getProcessInfo');
  await session.detach();
  let all = 0, renderers = 0;
  for (const process of processInfo) {
    all += process.cpuTime;
    if (process.type === 'renderer') renderers += process.cpuTime;
  }
  return { all, renderers };
}

async function cpuOver(page, seconds) {
  const before = await cpuSeconds();
  const start = performance.now();
  await sleep(seconds * 1000);
  const after = await cpuSeconds();
  const elapsed = (performance.now() - start) / 1000;
  return {
    all: (100 * (after.all - before.all)) / elapsed,
    renderers: (100 * (after.renderers - before.renderers)) / elapsed,
  };
}

// ---- The figures ----------------------------------------------------------------------------

console.log(`site: ${siteBytes(realSite)} bytes in build-web/site/`);

const toScreen = [], toMenu = [];
for (let run = 0; run < options.runs; ++run) {
  const { page, server, started } = await openPage(realSite);
  await page.waitForFunction(() => window.ks3Screen().rows.length === 50, { polling: 5 });
  toScreen.push(Date.now() - started);
  await waitForText(page, 'M A D E   B Y');
  toMenu.push(Date.now() - started);
  await page.close();
  server.close();
}
console.log(`time to the game's first screen: ${median(toScreen)} ms, to the main menu: ` +
  `${median(toMenu)} ms (the title's own waits and animation included; median of ${options.runs})`);

{
  const { page, server } = await openPage(realSite);
  await waitForText(page, 'M A D E   B Y');
  await sleep(2000);
  const idle = await cpuOver(page, options.seconds);
  console.log(`idle on the menu: ${idle.all.toFixed(2)}% CPU of Chromium ` +
    `(${idle.renderers.toFixed(2)}% its renderer) over ${options.seconds} s`);
  await page.close();
  server.close();
}

// Two computers, the speed given, goal 1000, on Level 1.
function matchKeys(speed) {
  const speedKeys = speed >= 5 ? Array(speed - 5).fill('ArrowUp') : Array(5 - speed).fill('ArrowDown');
  return ['Space', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Space', 'ArrowDown', 'ArrowDown',
    'Space', ...speedKeys, 'Space', 'ArrowDown', 'ArrowDown', 'Space', ...Array(70).fill('ArrowUp'),
    'Space', ...Array(7).fill('ArrowUp'), 'Space'];
}

// Samples the tick counter in the page until the level stops ticking or the time is up; returns
// the longest stretch of ticking as [time ms, ticks] pairs.
async function tickStretch(page, address, seconds) {
  return page.evaluate(async (at, limitMs) => {
    const samples = [];
    const start = performance.now();
    let lastChange = start, last = -1;
    while (performance.now() - start < limitMs) {
      const ticks = Module.HEAPU32 ? Module.HEAPU32[at >> 2] : HEAPU32[at >> 2];
      const now = performance.now();
      if (ticks !== last) {
        samples.push([now, ticks]);
        last = ticks;
        lastChange = now;
      } else if (now - lastChange > 1000) {
        break; // the level has ended: a box waits for a key
      }
      await new Promise((done) => setTimeout(done, 20));
    }
    return samples;
  }, address, seconds * 1000);
}

for (const speed of [5, 10]) {
  const nominal = 1000 / (160 - 15 * speed);
  const rates = [], cpus = [], renderers = [];
  for (let run = 0; run < options.runs; ++run) {
    const { page, server } = await openPage(benchSite, `?seed=${run + 1}`);
    await waitForText(page, 'M A D E   B Y');
    await page.click('#game');
    await press(page, matchKeys(speed));
    await waitForText(page, 'Press SPACE to start game...');
    const address = await page.evaluate(() => Module._Ks3TicksPlayedAddress());
    await press(page, ['Space']);
    await sleep(1000); // the worms come in
    const before = await cpuSeconds();
    const cpuStart = performance.now();
    const samples = await tickStretch(page, address, options.seconds);
    const after = await cpuSeconds();
    const cpuElapsed = (performance.now() - cpuStart) / 1000;
    const first = samples[0], last = samples[samples.length - 1];
    const elapsed = (last[0] - first[0]) / 1000;
    if (samples.length < 2 || elapsed < 2) {
      console.log(`  speed ${speed} run ${run + 1}: the level ended too soon`);
    } else {
      const rate = (last[1] - first[1]) / elapsed;
      // The CPU is counted over the sampling, which ends at most a second after the last tick.
      const cpu = (100 * (after.all - before.all)) / Math.max(cpuElapsed, 1e-3);
      const renderer = (100 * (after.renderers - before.renderers)) / Math.max(cpuElapsed, 1e-3);
      rates.push(rate);
      cpus.push(cpu);
      renderers.push(renderer);
      console.log(`  speed ${speed} run ${run + 1}: ${rate.toFixed(2)} ticks/s over ` +
        `${elapsed.toFixed(1)} s, ${cpu.toFixed(1)}% CPU (${renderer.toFixed(1)}% renderer)`);
    }
    await page.close();
    server.close();
  }
  if (rates.length > 0) {
    const rate = median(rates);
    console.log(`speed ${String(speed).padStart(2)}: ${rate.toFixed(2)} ticks/s (nominal ` +
      `${nominal.toFixed(2)}, ${(100 * (rate / nominal - 1)).toFixed(2)}%), two computers ` +
      `playing: ${median(cpus).toFixed(1)}% CPU of Chromium (${median(renderers).toFixed(1)}% ` +
      `its renderer), median of ${rates.length}`);
  }
}

await close();

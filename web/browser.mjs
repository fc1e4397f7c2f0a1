// Headless Chromium for the browser tests and the benchmark: the system's browser (Debian's
// chromium) through puppeteer-core, with a profile of its own that is removed afterwards.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';

function ChromiumPath() {
  if (process.env.KS3_CHROMIUM) return process.env.KS3_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* not this one */ }
  }
  return '/usr/bin/chromium';
}

// Resolves to { browser, close() }.
export async function launchBrowser() {
  const profile = await mkdtemp(join(tmpdir(), 'ks3-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`];
  // Chromium's sandbox refuses to run as root; only there is it switched off.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: ChromiumPath(), headless: true, args, userDataDir: profile,
    defaultViewport: { width: 1280, height: 900 },
  });
  return {
    browser,
    async close() {
      await browser.close().catch(() => {});
      await rm(profile, { recursive: true, force: true });
    },
  };
}

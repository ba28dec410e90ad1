// The browser build in headless Chromium, as a phone in landscape would run it: the
// page loads and draws, a tap starts a run, two fingers steer and fire at once, a
// screenshot shows the HUD, and a high score outlives a reload.
//   node --test tests/web/browser_test.mjs   (NH_WEB_DIR: the build, default build/web)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const webDir = process.env.NH_WEB_DIR || path.join(here, '..', '..', 'build', 'web');
const outDir = process.env.NH_WEB_OUT || fs.mkdtempSync(path.join(os.tmpdir(), 'nh-web-'));
fs.mkdirSync(outDir, { recursive: true });
// A phone held sideways (CSS pixels), at a phone's pixel ratio.
const phone = { width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true };

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
let server, browser, base;
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'nh-chromium-'));

before(async () => {
  assert.ok(fs.existsSync(path.join(webDir, 'index.html')), `no browser build in ${webDir} (scripts/web/build)`);
  server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(webDir, path.normalize(name));
    if (!file.startsWith(webDir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  base = `http://127.0.0.1:${server.address().port}/`;
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic', '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');  // Chromium refuses to start as root otherwise
  browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, userDataDir: profile });
});

after(async () => {
  await browser?.close();
  server?.close();
  fs.rmSync(profile, { recursive: true, force: true });
});

// A page with the console's lines collected.
async function open(query = '') {
  const page = await browser.newPage();
  await page.emulate({ viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('pageerror: ' + e.message));
  const t0 = Date.now();
  await page.goto(base + 'index.html' + query, { waitUntil: 'load' });
  await page.waitForFunction(() => window.nhFirstFrameMs !== undefined, { timeout: 30000 });
  return { page, lines, loadMs: Date.now() - t0 };
}

const state = (page) => page.evaluate(() => JSON.parse(Module.ccall('nh_state_dump', 'string', [], [])));
async function waitForScene(page, name, ms = 20000) {
  const end = Date.now() + ms;
  for (;;) {
    const s = await state(page);
    if (s.scene === name) return s;
    if (Date.now() > end) assert.fail(`scene ${name} never came (still ${s.scene})`);
    await new Promise((r) => setTimeout(r, 100));
  }
}
const frames = (page, n) => page.evaluate((n) => new Promise((ok) => {
  let left = n;
  const step = () => (--left <= 0 ? ok() : requestAnimationFrame(step));
  requestAnimationFrame(step);
}), n);

// Fingers through DevTools, as a touch screen sends them: SDL reads them as fingers.
// One DevTools session a page: the touches in flight belong to it.
const sessions = new WeakMap();
async function touch(page, type, points) {
  if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
  await sessions.get(page).send('Input.dispatchTouchEvent',
    { type, touchPoints: points.map(([x, y], id) => ({ x, y, id: points.ids?.[id] ?? id })) });
}
async function tap(page, x, y) {
  await touch(page, 'touchStart', [[x, y]]);
  await frames(page, 3);
  await touch(page, 'touchEnd', []);
}

const named = (s, name) => s.entities.filter((e) => e.name === name && e.activeInHierarchy);

test('the page loads, shows its first frame and says what it drew with', async () => {
  const { page, lines, loadMs } = await open();
  const first = await page.evaluate(() => window.nhFirstFrameMs);
  console.log(`# first frame ${first.toFixed(0)} ms after the page began (${loadMs} ms to load)`);
  assert.ok(lines.some((l) => l.startsWith('video: ')), 'the game\'s start-up line reached the console:\n' + lines.join('\n'));
  assert.ok(!lines.some((l) => l.startsWith('pageerror')), lines.join('\n'));
  const look = await page.evaluate(() => ({
    touchAction: getComputedStyle(document.body).touchAction,
    canvas: [document.getElementById('canvas').width, document.getElementById('canvas').height],
    loadingShown: getComputedStyle(document.getElementById('loading')).display !== 'none',
  }));
  assert.equal(look.touchAction, 'none');
  // A page cannot quit: the menu has no EXIT, the rest of it is there.
  const menu = await waitForScene(page, 'Main');
  const shown = (name) => menu.entities.some((e) => e.name === name && e.activeInHierarchy);
  assert.equal(shown('ExitBtn'), false, 'EXIT is hidden');
  assert.equal(shown('Play'), true, 'PLAY is there');
  assert.equal(look.loadingShown, false, 'the loading bar is gone once the game draws');
  // The canvas's pixels are the window's at the device's ratio.
  assert.deepEqual(look.canvas, [phone.width * phone.deviceScaleFactor, phone.height * phone.deviceScaleFactor]);
  await page.close();
});

test('a tap on PLAY starts a run; steering and fire at once move the ship and fire; the HUD shows', async () => {
  const { page, lines } = await open('?fpslog=2&nofullscreen');
  await waitForScene(page, 'Main');
  await frames(page, 20);
  // The first tap of all: it wakes the sound and reaches the game too.
  await tap(page, 422, 226);
  await waitForScene(page, 'PreStage1');
  // The card settles, its PROCEED under it.
  await frames(page, 150);
  await page.screenshot({ path: path.join(outDir, 'card-phone.png') });
  await tap(page, 382, 347);
  const start = await waitForScene(page, 'Stage1');
  await frames(page, 90);
  const before = await state(page);
  const ship0 = named(before, 'PlayerShip')[0];
  assert.ok(ship0, 'the ship is there');
  // The stick with one finger, fire with another, held together.
  const stick = [82, 308], fire = [781, 323];
  const pts = [[stick[0], stick[1]], [fire[0], fire[1]]];
  pts.ids = [1, 2];
  await touch(page, 'touchStart', pts);
  for (let i = 1; i <= 30; i++) {
    const p = [[stick[0] + i, stick[1] - i], [fire[0], fire[1]]];
    p.ids = [1, 2];
    await touch(page, 'touchMove', p);
    await frames(page, 2);
  }
  await frames(page, 30);
  const during = await state(page);
  await touch(page, 'touchEnd', []);
  const ship1 = named(during, 'PlayerShip')[0];
  const moved = Math.hypot(ship1.position[0] - ship0.position[0], ship1.position[1] - ship0.position[1]);
  assert.ok(moved > 1, `the ship moved (${moved.toFixed(2)} units)`);
  assert.ok(ship1.position[0] > ship0.position[0] && ship1.position[1] > ship0.position[1], 'up and to the right, where the stick went');
  assert.equal(during.statics['PlayerShooting.firee'], true, 'fire was held');
  assert.ok(named(during, 'PlayerShot').length > named(before, 'PlayerShot').length, 'shots flew');
  await page.screenshot({ path: path.join(outDir, 'stage1-phone.png') });
  // The HUD: the score's yellow letters at the top centre, the lives' ships at the top left.
  // A WebGL canvas keeps no picture between frames: the screenshot is what is read.
  const png = (await fs.promises.readFile(path.join(outDir, 'stage1-phone.png'))).toString('base64');
  const hud = await page.evaluate(async (png) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + png;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const count = (x0, y0, x1, y1, test) => {
      const d = g.getImageData(x0, y0, x1 - x0, y1 - y0).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4) n += test(d[i], d[i + 1], d[i + 2]) ? 1 : 0;
      return n;
    };
    const w = c.width, h = c.height;
    return {
      yellow: count(w * 0.35, 0, w * 0.65, h * 0.12, (r, g2, b) => r > 180 && g2 > 160 && b < 120),
      cyan: count(0, 0, w * 0.2, h * 0.12, (r, g2, b) => b > 180 && g2 > 160 && r < 200),
    };
  }, png);
  assert.ok(hud.yellow > 50, `the score is drawn (${hud.yellow} yellow pixels)`);
  assert.ok(hud.cyan > 50, `the lives are drawn (${hud.cyan} pixels)`);
  // The page hidden (another app, the screen off) and shown again: the run is paused,
  // as when a window loses its focus.
  const visibility = (hidden) => page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  assert.equal(named(await state(page), 'PauseScreen').length, 0, 'not paused before');
  await visibility(true);
  await frames(page, 10);
  await visibility(false);
  await frames(page, 30);
  assert.equal(named(await state(page), 'PauseScreen').length, 1, 'paused after the page was hidden');
  const fps = lines.filter((l) => /fps/i.test(l));
  console.log('# ' + (fps.slice(-1)[0] || 'no frame-rate line'));
  assert.ok(fps.length > 0, 'NH_FPS_LOG lines reach the console as on the desktop');
  await page.close();
});

test('a score kept on leaving a run is still in the table after a reload', async () => {
  const { page } = await open('?nofullscreen');
  await waitForScene(page, 'Main');
  await frames(page, 20);
  await tap(page, 422, 226);
  await waitForScene(page, 'PreStage1');
  await frames(page, 150);
  await tap(page, 382, 347);
  await waitForScene(page, 'Stage1');
  await frames(page, 90);  // the controls come in with the stage
  // Fire until something is hit.
  await touch(page, 'touchStart', [[781, 323]]);
  const end = Date.now() + 30000;
  while ((await state(page)).statics['Variables.Score'] <= 0) {
    if (Date.now() > end) {
      await page.screenshot({ path: path.join(outDir, 'no-hit.png') });
      assert.fail('nothing was hit in 30 s of fire');
    }
    await frames(page, 30);
  }
  await touch(page, 'touchEnd', []);
  const score = (await state(page)).statics['Variables.Score'];
  // Pause, EXIT, YES: the run ends and its score goes into the table.
  await tap(page, 519, 354);
  await frames(page, 40);
  await tap(page, 246, 253);
  await frames(page, 40);
  const syncs = await page.evaluate(() => window.nhUserDataSyncs || 0);
  await tap(page, 351, 229);
  await waitForScene(page, 'Main');
  await page.waitForFunction((n) => (window.nhUserDataSyncs || 0) > n, { timeout: 10000 }, syncs);
  const settings = () => page.evaluate(() => FS.readFile('/libsdl/NinthHorizon/NinthHorizon/settings.txt', { encoding: 'utf8' }));
  const saved = await settings();
  assert.ok(saved.split('\n').some((l) => l.endsWith('=' + score)), `the score ${score} is in the table:\n${saved}`);
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.nhFirstFrameMs !== undefined, { timeout: 30000 });
  assert.equal(await settings(), saved, 'the table came back from IndexedDB');
  const s = await state(page);
  assert.ok(Object.values(s.settings).includes(score), 'and the game read it: ' + JSON.stringify(s.settings));
  await page.close();
});

// The browser build in a real browser: Debian's Chromium, headless, with its software WebGL 2,
// driven by playwright-core. Serves build/web itself and checks, one case after another, that
// the page draws the game's picture, that touch taps start the fight and strike, that the
// autoplayer settles three stages with the same kinds of trace events as the desktop game,
// that level and gold survive a reload and a restart of the browser, that a second tab of
// the game refuses to start, and that once loaded the page starts with no network. Run by
// tests/web/run (scripts/test runs that).
//
//   node browser_test.js WEB_DIR DESKTOP_GAME
'use strict';

const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { chromium } = require('playwright-core');

const [webDir, desktopGame] = process.argv.slice(2);
const chromiumArgs = ['--no-sandbox', '--enable-unsafe-swiftshader',
  '--autoplay-policy=no-user-gesture-required', '--disable-dev-shm-usage'];
const phone = { width: 540, height: 960 };

// --- The page's server: build/web as scripts/web --serve gives it. ----------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json' };
function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(folder, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(folder) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// --- A PNG screenshot's pixels (8-bit RGB or RGBA, as Chromium writes them). --------------
function decodePng(buffer) {
  let width = 0, height = 0, channels = 0;
  const data = [];
  for (let at = 8; at < buffer.length;) {
    const length = buffer.readUInt32BE(at);
    const type = buffer.toString('latin1', at + 4, at + 8);
    const body = buffer.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = { 2: 3, 6: 4 }[body[9]];
      assert.ok(body[8] === 8 && channels, 'an 8-bit RGB or RGBA screenshot');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? pixels[y * stride + i - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? pixels[(y - 1) * stride + i - channels] : 0;
      const p = a + b - c;
      const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predicted = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      pixels[y * stride + i] = (line[i] + predicted) & 255;
    }
  }
  return { width, height, at: (x, y) => {
    const i = y * stride + x * channels;
    return { r: pixels[i], g: pixels[i + 1], b: pixels[i + 2] };
  } };
}

/// The average colour of a band of rows (fractions of the height), and how many of its
/// pixels are pure black (the clear colour and the bars).
function band(image, from, to) {
  let r = 0, g = 0, b = 0, n = 0, black = 0;
  for (let y = Math.floor(image.height * from); y < Math.floor(image.height * to); y += 2)
    for (let x = 0; x < image.width; x += 2) {
      const p = image.at(x, y);
      r += p.r; g += p.g; b += p.b; ++n;
      if (p.r + p.g + p.b < 12) ++black;
    }
  return { r: r / n, g: g / n, b: b / n, black: black / n };
}

// --- The game in a page: its trace lines, read from the console. -----------------------
class GamePage {
  constructor(page) {
    this.page = page;
    this.trace = [];
    this.log = [];
    page.on('console', (message) => {
      const text = message.text();
      if (text.startsWith('{"frame"')) this.trace.push(JSON.parse(text));
      else this.log.push(text);
    });
    page.on('pageerror', (error) => this.log.push('page error: ' + error.message));
  }
  async open(url, query) {
    await this.page.goto(url + (query ? '?' + query : ''));
    return this;
  }
  events(kind) { return this.trace.filter((line) => line.ev === kind); }
  async until(what, predicate, seconds) {
    const end = Date.now() + seconds * 1000;
    while (!predicate()) {
      if (Date.now() > end)
        throw new Error(`${what}: not within ${seconds} s; last log lines:\n  ` + this.log.slice(-8).join('\n  '));
      await this.page.waitForTimeout(100);
    }
  }
  async gameOver(seconds) {
    await this.page.waitForFunction(() => window.pawGameOver !== undefined, null, { timeout: seconds * 1000 });
    return this.page.evaluate(() => window.pawGameOver);
  }
  /// Waits until the save's copy to the browser's storage has ended.
  async saved() {
    await this.page.waitForFunction(() => !(window.Module && Module.pawSyncing && Module.pawSyncing()));
  }
}

function desktopEventKinds() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pawstrike-web-test-'));
  try {
    execFileSync(desktopGame, ['--headless', '--autoplay', '--stages', '3', '--data-dir',
      path.join(dir, 'data'), '--trace', path.join(dir, 'trace.jsonl')], { stdio: 'ignore' });
    return new Set(fs.readFileSync(path.join(dir, 'trace.jsonl'), 'utf8').trim().split('\n')
      .map((line) => JSON.parse(line).ev));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const cases = [];
function test(name, body) { cases.push({ name, body }); }

// One browser profile for the whole run, so a reload and a restart find the same storage.
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pawstrike-chromium-'));
let context;
async function launch() {
  context = await chromium.launchPersistentContext(profile, { executablePath: '/usr/bin/chromium',
    headless: true, args: chromiumArgs, viewport: phone, hasTouch: true, isMobile: false });
  return context;
}
async function newGame(url, query) {
  return new GamePage(await context.newPage()).open(url, query);
}
/// A game in a page of its own: a tab closed just before lets go of the save a moment later.
async function soleGame(url, query) {
  const game = await newGame(url, query);
  const refused = async () => {
    await game.page.waitForFunction(() => window.pawStarted || window.pawRefused);
    return game.page.evaluate(() => window.pawRefused === true);
  };
  for (let tries = 0; tries < 50 && await refused(); ++tries) {
    await game.page.waitForTimeout(200);
    await game.page.reload();
  }
  return game;
}

test('the page draws the game: sky above, grass below, no black picture', async (url) => {
  const game = await soleGame(url, 'trace=console');
  await game.until('the main screen', () => game.events('screen').length > 0, 60);
  await game.page.waitForTimeout(1000);
  const image = decodePng(await game.page.screenshot());
  const sky = band(image, 0.05, 0.3), grass = band(image, 0.75, 0.95), all = band(image, 0, 1);
  assert.ok(all.black < 0.05, `mostly black: ${(all.black * 100).toFixed(1)} % black pixels`);
  assert.ok(sky.b > sky.r && sky.b > 120, `the sky is not blue: ${JSON.stringify(sky)}`);
  assert.ok(grass.g > grass.r && grass.g > grass.b, `the grass is not green: ${JSON.stringify(grass)}`);
  await game.page.close();
});

test('touch taps start the fight and make the cat strike', async (url) => {
  const game = await soleGame(url, 'trace=console');
  await game.until('the main screen', () => game.events('screen').length > 0, 60);
  await game.page.waitForTimeout(500);
  // Empty grass below the cats, as a player taps to start.
  await game.page.touchscreen.tap(phone.width / 2, phone.height * 0.85);
  await game.until('the fight screen after a tap',
    () => game.events('screen').some((e) => e.ui === 'inGameUI'), 10);
  const strikes = () => game.events('state').filter((e) => e.object === 'PlayerCat' && e.state === 'Attack').length;
  const before = strikes();
  for (let i = 0; i < 3 && strikes() === before; ++i) {
    await game.page.touchscreen.tap(phone.width / 2, phone.height * 0.85);
    await game.page.waitForTimeout(700);
  }
  assert.ok(strikes() > before, 'no strike of the player\'s cat after taps in the fight');
  await game.page.close();
});

let savedLevel = 0, savedGold = 0;
test('the autoplayer settles three stages, traced as on the desktop', async (url) => {
  const game = await soleGame(url, 'autoplay=1&stages=3&trace=console');
  assert.equal(await game.gameOver(240), 0, 'the run\'s exit status');
  await game.saved();
  assert.equal(game.events('stage_end').length, 3);
  const kinds = new Set(game.trace.map((line) => line.ev));
  const missing = [...desktopEventKinds()].filter((kind) => !kinds.has(kind));
  assert.deepEqual(missing, [], 'event kinds of the desktop trace missing in the browser\'s');
  for (const flush of game.events('flush')) {
    if ('Level' in flush.values) savedLevel = flush.values.Level;
    if ('Gold' in flush.values) savedGold = flush.values.Gold;
  }
  assert.ok(savedLevel > 1 && savedGold > 0, `level ${savedLevel}, gold ${savedGold} saved`);
  await game.page.close();
});

/// A stage played on the saved progress: it starts at the saved level, and its gold adds to
/// the saved gold.
async function playsOnFromSave(url) {
  const game = await soleGame(url, 'autoplay=1&stages=1&trace=console');
  assert.equal(await game.gameOver(120), 0, 'the run\'s exit status');
  await game.saved();
  const scene = game.events('scene')[0];
  assert.equal(scene.level, savedLevel, 'the level the stage started at');
  const end = game.events('stage_end')[0];
  const gold = game.events('flush').map((f) => f.values.Gold).filter((g) => g !== undefined);
  assert.equal(gold[gold.length - 1], savedGold + end.gold, 'the gold after the stage');
  if (end.clear) savedLevel += 1;
  savedGold += end.gold;
  await game.page.close();
}

test('level and gold survive a reload of the page', async (url) => {
  await playsOnFromSave(url);
});

test('level and gold survive a restart of the browser', async (url) => {
  await context.close();
  await launch();
  await playsOnFromSave(url);
});

test('a second tab of the game refuses to start', async (url) => {
  const first = await soleGame(url, '');
  await first.page.waitForFunction(() => window.pawFirstFrameAt !== undefined, null, { timeout: 60000 });
  const second = await newGame(url, '');
  await second.page.waitForFunction(() => window.pawRefused === true, null, { timeout: 10000 });
  const text = await second.page.textContent('#message');
  assert.match(text, /already open in another tab/);
  assert.equal(await second.page.evaluate(() => typeof window.pawGameOver), 'undefined');
  await second.page.close();
  await first.page.close();
});

/// A file of the save folder as the browser's storage holds it (IndexedDB, as emscripten's
/// IDBFS keeps it), or null.
function storedFile(page, name) {
  return page.evaluate((file) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/save');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const read = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/save/' + file);
      read.onsuccess = () => resolve(read.result && read.result.contents
        ? new TextDecoder().decode(read.result.contents) : null);
    };
  }), name);
}

test('losing focus pauses the fight, and the reminders it schedules are kept', async (url) => {
  const game = await soleGame(url, 'trace=console');
  await game.until('the main screen', () => game.events('screen').length > 0, 60);
  await game.page.touchscreen.tap(phone.width / 2, phone.height * 0.85);
  await game.until('the fight screen', () => game.events('screen').some((e) => e.ui === 'inGameUI'), 10);
  await game.page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await game.until('the pause screen', () => game.events('screen').some((e) => e.ui === 'pauseUI'), 10);
  const scheduled = game.events('notification').filter((e) => e.action === 'schedule');
  assert.ok(scheduled.length > 0, 'no reminder scheduled on losing focus');
  await game.saved();
  const kept = await storedFile(game.page, 'notifications.json');
  assert.ok(kept && kept.includes(scheduled[0].title), `the stored reminders: ${kept}`);
  await game.page.close();
});

test('once loaded, the page starts with no network', async (url) => {
  const game = await soleGame(url, '');
  await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
  await context.setOffline(true);
  try {
    await game.page.reload();
    await game.page.waitForFunction(() => window.pawFirstFrameAt !== undefined, null, { timeout: 60000 });
  } finally {
    await context.setOffline(false);
  }
  await game.page.close();
});

(async () => {
  const server = await serve(path.resolve(webDir));
  const url = `http://127.0.0.1:${server.address().port}/`;
  await launch();
  let failed = 0;
  for (const { name, body } of cases) {
    const start = Date.now();
    try {
      await body(url);
      console.log(`ok   ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
    } catch (error) {
      ++failed;
      console.log(`FAIL ${name}\n     ${String(error.stack || error).split('\n').join('\n     ')}`);
    }
    // A failed case may leave its game open, holding the save from the next one.
    for (const page of context.pages()) await page.close();
  }
  await context.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
  console.log(failed ? `browser tests: ${failed} of ${cases.length} failed` : `browser tests: all ${cases.length} passed`);
  process.exit(failed ? 1 : 0);
})();

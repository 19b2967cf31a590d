// Figures of the browser build in headless Chromium at 540 x 960: page load to first frame,
// frames a second and wasm time per frame over the first 2.5 s of a fight; 5 runs each,
// min/median/max.
const { chromium } = require('playwright-core');
const url = process.argv[2];
const stats = (xs) => { const s = [...xs].sort((a, b) => a - b); return `min ${s[0].toFixed(1)} median ${s[2].toFixed(1)} max ${s[4].toFixed(1)}`; };
(async () => {
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--enable-unsafe-swiftshader'] });
  const load = [], fps = [], wasm = [];
  for (let run = 0; run < 5; ++run) {
    const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
    const page = await context.newPage();
    const trace = [];
    page.on('console', (m) => { if (m.text().startsWith('{"frame"')) trace.push(JSON.parse(m.text())); });
    await page.goto(url + '?autoplay=1&trace=console');
    await page.waitForFunction(() => window.pawFirstFrameAt !== undefined, null, { timeout: 60000 });
    load.push(await page.evaluate(() => window.pawFirstFrameAt));
    while (!trace.some((e) => e.ev === 'screen' && e.ui === 'inGameUI')) await page.waitForTimeout(50);
    await page.waitForTimeout(200);
    const r = await page.evaluate(() => new Promise((resolve) => {
      let frames = 0, busy = 0, started = 0;
      Module.preMainLoop = () => { started = performance.now(); };
      Module.postMainLoop = () => { busy += performance.now() - started; ++frames; };
      const t0 = performance.now();
      setTimeout(() => { const t = performance.now() - t0; Module.preMainLoop = Module.postMainLoop = undefined; resolve({ fps: frames * 1000 / t, wasm: busy / frames }); }, 2500);
    }));
    const stillFighting = !trace.some((e) => e.ev === 'outcome' && (e.clear || e.failed));
    fps.push(r.fps); wasm.push(r.wasm);
    console.log(`run ${run + 1}: first frame ${load[run].toFixed(0)} ms, ${r.fps.toFixed(1)} fps, wasm ${r.wasm.toFixed(2)} ms/frame${stillFighting ? '' : ' (fight ended within the window)'}`);
    await context.close();
  }
  console.log(`page load to first frame (ms): ${stats(load)}`);
  console.log(`frames a second in a fight: ${stats(fps)}`);
  console.log(`wasm time per frame (ms): ${stats(wasm)}`);
  await browser.close();
})();

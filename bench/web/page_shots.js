// Screenshots of the page in phone-shaped windows (360 x 640, 412 x 915): the main screen,
// mid-fight and the result. node page_shots.js URL FOLDER (bench/web/page_figures runs it).
const { chromium } = require('playwright-core');
(async () => {
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--enable-unsafe-swiftshader'] });
  for (const [w, h] of [[360, 640], [412, 915]]) {
    const page = await browser.newPage({ viewport: { width: w, height: h }, hasTouch: true });
    const trace = [];
    page.on('console', (m) => { if (m.text().startsWith('{"frame"')) trace.push(JSON.parse(m.text())); });
    await page.goto(process.argv[2] + '?trace=console');
    const until = async (f) => { while (!f()) await page.waitForTimeout(50); };
    await until(() => trace.some((e) => e.ev === 'screen'));
    await page.waitForTimeout(300);
    await page.screenshot({ path: `${process.argv[3]}/web_${w}x${h}_main.png` });
    trace.length = 0;
    await page.goto(process.argv[2] + '?autoplay=1&stages=2&trace=console');
    await until(() => trace.some((e) => e.ev === 'screen' && e.ui === 'inGameUI'));
    await page.waitForTimeout(2500);
    await page.screenshot({ path: `${process.argv[3]}/web_${w}x${h}_fight.png` });
    await until(() => trace.some((e) => e.ev === 'screen' && e.ui === 'resultUI'));
    await page.waitForTimeout(1000);
    await page.screenshot({ path: `${process.argv[3]}/web_${w}x${h}_result.png` });
    await page.close();
  }
  await browser.close();
})();

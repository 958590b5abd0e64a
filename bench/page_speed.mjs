// The page's passes a second at full speed: a built site (scripts/build-web.sh)
// served on 127.0.0.1 and driven in headless Chromium, auto-draw playing with
// speed=max, the player's pass counter read before and after a few seconds of
// play. Several sites (a build before and after a change, say) are measured in
// turn, round after round, so that they share the machine's load alike; each
// prints its median. Needs the browser tests' packages (npm ci in tests/web).
// Usage: node bench/page_speed.mjs [SITE...]; ROUNDS and SECONDS in the
// environment (default 5 and 5).
import fs from 'node:fs';
import http from 'node:http';
import {createRequire} from 'node:module';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const puppeteer = createRequire(path.join(ROOT, 'tests/web/'))('puppeteer-core');
const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const ROUNDS = Number(process.env.ROUNDS || 5);
const SECONDS = Number(process.env.SECONDS || 5);
const WARM_PASSES = 1000;
const CONTENT_TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};

const sites = process.argv.length > 2 ? process.argv.slice(2) : [path.join(ROOT, 'build/web/site')];

function serve(site) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    let file = path.resolve(site, decodeURIComponent(url.pathname.slice(1)) || 'index.html');
    if (!file.startsWith(path.resolve(site)) || !fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    if (fs.statSync(file).isDirectory()) {
      file = path.join(file, 'index.html');
    }
    response.writeHead(200, {'Content-Type': CONTENT_TYPES[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

async function passesPerSecond(browser, origin) {
  const page = await browser.newPage();
  await page.goto(`${origin}/?replay=examples/auto-draw.rep#seed=1&speed=max&mouse=off`);
  await page.waitForFunction((warm) => window.zephyraPlayer && window.zephyraPlayer.pass() > warm,
                             {timeout: 30000}, WARM_PASSES);
  const sample = () => page.evaluate(() => [window.zephyraPlayer.pass(), performance.now()]);
  const [passBefore, msBefore] = await sample();
  await new Promise((resolve) => setTimeout(resolve, SECONDS * 1000));
  const [passAfter, msAfter] = await sample();
  await page.close();
  return (passAfter - passBefore) / ((msAfter - msBefore) / 1000);
}

const browser = await puppeteer.launch({
  executablePath: CHROMIUM,
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
});
const servers = await Promise.all(sites.map(serve));
const speeds = sites.map(() => []);
for (let round = 0; round < ROUNDS; ++round) {
  for (let i = 0; i < sites.length; ++i) {
    speeds[i].push(await passesPerSecond(browser, `http://127.0.0.1:${servers[i].address().port}`));
  }
}
await browser.close();
servers.forEach((server) => server.close());
sites.forEach((site, i) => {
  const sorted = [...speeds[i]].sort((a, b) => a - b);
  const median = Math.round(sorted[Math.floor(sorted.length / 2)]);
  console.log(`page at full speed: ${median} passes a second (${site}; rounds: ${
      speeds[i].map(Math.round).join(', ')})`);
});

// The phone page on a slow link shaped in the kernel (see shaped-link.mjs),
// where what the desk queues is what the phone waits behind: a TCP relay or the
// browser's own throttling would hold bytes the desk cannot see. Skipped,
// and says so, where no namespace can be made.

import { test, before, after, beforeEach, afterEach } from "node:test";
import assert from "node:assert/strict";
import { Harness, launchChromium, pairedPage } from "./support.mjs";
import { ShapedLink } from "./shaped-link.mjs";

const unavailable = ShapedLink.unavailableBecause();
if (unavailable !== null)
  console.log(`# shaped-link cases skipped: ${unavailable}`);

let link;
let browser;
let harness;

before(async () => {
  if (unavailable !== null)
    return;
  link = ShapedLink.create(400);
  process.once("exit", () => link.destroy());
  browser = await launchChromium(link);
});

after(async () => {
  await browser?.close();
  link?.destroy();
});

// A harness of its own for each link, so that no page of an earlier case is
// in the log a pairing phone receives.
beforeEach(async () => { if (unavailable === null) harness = await Harness.start(link); });
afterEach(async () => { await harness?.stop(); harness = undefined; });

const listening = (page) => page.waitForFunction(() => document.getElementById("status").textContent === "listening",
                                                 null, { timeout: 15000, polling: 50 });
const scheduledSeconds = (page) => page.evaluate(() => window.__audioProbe.scheduledSeconds);

// 200, 400 and 700 kbit/s: all slower than the 768 kbit/s of the stream.
for (const kbit of [200, 400, 700]) {
  test(`at ${kbit} kbit/s a listening phone shows a page within three seconds, and hears what the link leaves`,
       { skip: unavailable ?? false }, async () => {
    link.setRate(kbit);
    const { context, page } = await pairedPage(browser, harness);

    try {
      await page.locator("#list .row:nth-child(6)").click();
      await listening(page);

      // The stream first fills whatever the desk lets queue for it, and the
      // link settles after the losses of the first burst.
      await page.waitForTimeout(5000);
      const audioFrom = [Date.now(), await scheduledSeconds(page)];
      await page.waitForTimeout(5000);
      const audioTo = [Date.now(), await scheduledSeconds(page)];
      const audioBytesPerSecond = (audioTo[1] - audioFrom[1]) * 48000 * 2 / ((audioTo[0] - audioFrom[0]) / 1000);

      const text = `Come to the desk (${kbit})`;
      const sentAt = Date.now();
      await harness.command(`page ${text}`);
      const overlay = page.locator("#overlay");
      await overlay.waitFor({ state: "visible", timeout: 3000 });
      const delayMs = Date.now() - sentAt;

      console.log(`# ${kbit} kbit/s: the page showed after ${delayMs} ms; audio came at ${Math.round(audioBytesPerSecond)} bytes/s`);
      assert.equal(await overlay.textContent(), text);
      assert.equal(await page.locator("#status").textContent(), "listening");

      // Three eighths of the link at the least: states and chat take little of it.
      assert.ok(audioBytesPerSecond >= kbit * 1000 / 8 * 3 / 8, `audio at ${audioBytesPerSecond} bytes/s`);
    } finally {
      await context.close();
    }
  });
}

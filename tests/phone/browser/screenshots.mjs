// Pictures of the phone page at phone size for review by eye: the gate, the
// list while listening, the chat, a page from the desk, and labels with
// underscores at a device pixel ratio of 1 (where a clipped underscore shows).
//
//   TAVIX_PHONE_HARNESS=build/tests/tavix-phone-harness node screenshots.mjs OUTPUT_DIR

import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { Harness, launchChromium, phonePage, enterCode } from "./support.mjs";

const outputDir = process.argv[2];
if (!outputDir) {
  console.error("usage: node screenshots.mjs OUTPUT_DIR");
  process.exit(2);
}
mkdirSync(outputDir, { recursive: true });

const harness = await Harness.start();
const browser = await launchChromium();

try {
  const { page } = await phonePage(browser, { deviceScaleFactor: 2 });
  const shot = (name) => page.screenshot({ path: join(outputDir, name) });

  await page.goto(harness.url);
  await page.locator("#code").fill(harness.code.slice(0, 3));
  await shot("phone-gate.png");

  const wrong = harness.code === "9999" ? "1000" : String(Number(harness.code) + 1);
  await enterCode(page, wrong);
  await page.waitForFunction(() => document.getElementById("error").textContent !== "");
  await shot("phone-gate-wrong-code.png");

  await harness.command("name 0 Kick In");
  await harness.command("name 1 Snare Top");
  await harness.command("name 2 Lead Vocal - Wireless Handheld 1 (spare on stand)");
  for (const [channel, db] of [[0, -6], [1, -18], [2, -1], [3, -42], [4, -75], [5, -27]])
    await harness.command(`level ${channel} ${db}`);

  await enterCode(page, harness.code);
  await page.locator("#gate").waitFor({ state: "hidden" });
  await page.locator("#list .row:nth-child(3)").click();
  await page.waitForFunction(() => document.getElementById("status").textContent === "listening");
  await shot("phone-listening.png");

  await harness.command("chat Doors in 10, all RF checks now please");
  await page.locator("#message").fill("Stage left: vocal 3 battery at 2 bars");
  await page.locator("#send").click();
  await harness.command("chat Thanks, swapping it <now>");
  await page.waitForFunction(() => document.getElementById("messages").children.length >= 3);
  await page.locator("#message").fill("On my way");
  await page.locator(".chat").scrollIntoViewIfNeeded();
  await shot("phone-chat.png");

  await harness.command("page COME TO FOH NOW");
  await page.locator("#overlay").waitFor({ state: "visible" });
  await shot("phone-page-overlay.png");

  await harness.command("name 6 VOX_LEAD_1");
  await harness.command("name 7 GTR_DI_L");
  await harness.command("name 8 KEYS__ST_R_");
  const plain = await phonePage(browser, { deviceScaleFactor: 1 });
  await plain.page.goto(harness.url);
  await enterCode(plain.page, harness.code);
  await plain.page.locator("#gate").waitFor({ state: "hidden" });
  await plain.page.locator("#list .row:nth-child(7)").click();
  await plain.page.waitForFunction(() => document.getElementById("status").textContent === "listening");
  await plain.page.screenshot({ path: join(outputDir, "phone-underscores-dpr1.png"), clip: { x: 0, y: 0, width: 390, height: 420 } });
} finally {
  await browser.close();
  await harness.stop();
}

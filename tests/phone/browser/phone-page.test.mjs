// The phone page in Chromium at phone size, against the phone harness (the
// real server and audio engine). Run by ctest; see extra-tests.cmake.

import { test, before, after, beforeEach, afterEach } from "node:test";
import assert from "node:assert/strict";
import { Harness, launchChromium, phonePage, pairedPage, enterCode, cuttableRelay } from "./support.mjs";

let browser;
let harness;
const opened = [];

before(async () => { browser = await launchChromium(); });
after(async () => { await browser?.close(); });
beforeEach(async () => { harness = await Harness.start(); });
afterEach(async () => {
  for (const context of opened.splice(0))
    await context.close();
  await harness.stop();
});

async function open(pairing = true, url = harness.url) {
  const phone = pairing ? await pairedPage(browser, harness, url) : await phonePage(browser);
  opened.push(phone.context);
  return phone;
}

/** Polls an expression in the page until it holds. */
function until(page, fn, arg, timeout = 5000) {
  return page.waitForFunction(fn, arg, { timeout, polling: 50 });
}

/** The desk's phone channel once it is the expected one, or after 5 s: the
    page's "select" crosses a socket and a desk thread before the desk has it. */
async function deskChannelSettlesOn(page, expected) {
  const giveUpAt = Date.now() + 5000;
  let channel = (await harness.status()).channel;
  while (channel !== expected && Date.now() < giveUpAt) {
    await page.waitForTimeout(50);
    channel = (await harness.status()).channel;
  }
  return channel;
}

const text = (page, selector) => page.locator(selector).textContent();
const savedCode = (page) => page.evaluate(() => localStorage.getItem("tavix_code"));

const sentAuths = (sockets) => sockets.sentTexts.filter((t) => JSON.parse(t).type === "auth").length;

test("the gate refuses a wrong code, takes the right one and remembers it for the next load", async () => {
  const { page, sockets } = await open(false);
  await page.goto(harness.url);

  assert.equal(await page.title(), "Norvane Tavix - Phone Listen");
  assert.ok(await page.locator("#gate").isVisible());
  assert.equal(await text(page, "#gate h1"), "NORVANE TAVIX");
  assert.equal(await page.locator("#code").getAttribute("placeholder"), "0000");

  // Anything but four digits is never sent: it would only spend the desk's budget of wrong codes.
  await until(page, () => document.getElementById("status").textContent === "connected");
  for (const notACode of ["", "123", "12a4"]) {
    await enterCode(page, notACode);
    assert.equal(await text(page, "#error"), "Enter the four-digit code.");
  }
  await page.waitForTimeout(100);
  assert.equal(sentAuths(sockets), 0);

  const wrong = harness.code === "9999" ? "1000" : String(Number(harness.code) + 1);
  await enterCode(page, wrong);
  await until(page, () => document.getElementById("error").textContent === "Wrong code. Try again.");
  assert.equal(sentAuths(sockets), 1);
  assert.ok(await page.locator("#gate").isVisible());
  assert.equal(await page.locator("#code").inputValue(), "");   // the new code can be typed at once
  assert.equal(await savedCode(page), null);

  await enterCode(page, harness.code);
  await page.locator("#gate").waitFor({ state: "hidden" });
  assert.equal(await savedCode(page), harness.code);
  assert.equal(await text(page, "#status"), "connected");

  await page.reload();
  await page.locator("#gate").waitFor({ state: "hidden" });   // pairs by itself with the saved code
  assert.equal(await page.locator("#code").inputValue(), harness.code);
});

test("a page that never paired shows an empty gate after a wrong code and a reload", async () => {
  const { page } = await open(false);
  await page.goto(harness.url);
  await enterCode(page, harness.code === "1234" ? "4321" : "1234");
  await until(page, () => document.getElementById("error").textContent !== "");
  await page.reload();
  assert.ok(await page.locator("#gate").isVisible());
  assert.equal(await page.locator("#code").inputValue(), "");
});

test("banks of sixteen list the desk's channels, with labels as text and meters that follow the levels", async () => {
  await harness.command("name 0 <b>Kick</b> & \"in\"");
  const { page } = await open();

  const options = await page.locator("#bank option").evaluateAll((all) => all.map((o) => o.textContent));
  assert.deepEqual(options, ["Bank 1  (01-16)", "Bank 2  (17-32)", "Bank 3  (33-48)", "Bank 4  (49-64)"]);

  assert.equal(await page.locator("#list .row").count(), 16);
  assert.equal(await text(page, "#list .row:nth-child(1) .num"), "01");
  assert.equal(await text(page, "#list .row:nth-child(1) .label"), "<b>Kick</b> & \"in\"");
  assert.equal(await page.locator("#list .row b").count(), 0);
  assert.equal(await text(page, "#list .row:nth-child(2) .label"), "TONE 220 Hz");

  const widthOf = (row) => page.evaluate((n) =>
    document.querySelector(`#list .row:nth-child(${n}) .fill`).style.width, row);

  for (const [channel, db, width] of [[0, -30, "50%"], [1, -75, "0%"], [2, 3, "100%"], [3, -60, "0%"], [4, 0, "100%"]]) {
    await harness.command(`level ${channel} ${db}`);
    await until(page, ([n, w]) => document.querySelector(`#list .row:nth-child(${n}) .fill`).style.width === w, [channel + 1, width]);
    assert.equal(await widthOf(channel + 1), width);
  }

  await page.locator("#bank").selectOption("2");
  assert.equal(await page.locator("#list .row").count(), 16);
  assert.equal(await text(page, "#list .row:nth-child(1) .num"), "33");
  assert.equal(await text(page, "#list .row:nth-child(16) .num"), "48");
  assert.equal(await text(page, "#list .row:nth-child(1) .label"), "TONE 840 Hz");

  // Fewer channels: fewer banks, and a bank that is gone falls back to the first.
  const optionTexts = () => page.locator("#bank option").evaluateAll((all) => all.map((o) => o.textContent));
  await harness.command("channels 20");
  await until(page, () => document.querySelectorAll("#bank option").length === 2);
  assert.deepEqual(await optionTexts(), ["Bank 1  (01-16)", "Bank 2  (17-20)"]);
  assert.equal(await page.locator("#bank").inputValue(), "0");
  assert.equal(await page.locator("#list .row").count(), 16);

  await page.locator("#bank").selectOption("1");
  assert.deepEqual(await page.locator("#list .row .num").allTextContents(), ["17", "18", "19", "20"]);
});

test("tapping a row plays that channel through the audio graph, the volume scales it and Stop ends it", async () => {
  const { page } = await open();
  const row = page.locator("#list .row:nth-child(6)");   // channel 6, index 5: a 300 Hz tone
  await row.click();

  assert.equal(await deskChannelSettlesOn(page, 5), 5);
  assert.equal(await text(page, "#playing"), "Listening: TONE 300 Hz");
  assert.match(await row.getAttribute("class"), /\bon\b/);

  // Within a second the page has scheduled the stream, and it sounds.
  await until(page, () => window.__audioProbe.scheduled > 0, null, 1000);
  await until(page, () => window.__audioProbe.samples.length >= 9600, null, 3000);
  await until(page, () => window.__audioProbe.outputRms() > 0.05, null, 3000);
  const frequency = await page.evaluate(() => window.__audioProbe.frequency(9600));
  assert.ok(Math.abs(frequency - 300) < 3, `heard ${frequency} Hz`);
  assert.equal(await page.evaluate(() => window.__audioProbe.rate), 48000);
  await until(page, () => document.getElementById("status").textContent === "listening");

  // The first chunk waits out the 0.30 s cushion; each next one follows the
  // last without a gap, unless it came too late for that (a loaded machine)
  // and starts a fresh cushion. Chromium's clock may move on between the
  // page's reading and the probe's, within one task: the probe's "now" can
  // only trail the page's, by a render quantum or a few.
  const starts = await page.evaluate(() => window.__audioProbe.starts.slice(0, 40));
  const freshCushion = (start) => {
    const cushion = start.when - start.now;
    return cushion <= 0.30 + 1e-6 && cushion > 0.25;
  };
  assert.ok(freshCushion(starts[0]), JSON.stringify(starts[0]));
  let gapless = 0;
  for (let k = 1; k < starts.length; ++k) {
    const previousEnd = starts[k - 1].when + starts[k - 1].duration;
    const followed = Math.abs(starts[k].when - previousEnd) < 1e-6;
    // A fresh cushion only for a chunk that came too late to follow on.
    const cameLate = previousEnd < starts[k].when - 0.30 + 0.02 + 1e-6;
    assert.ok(followed || (freshCushion(starts[k]) && cameLate), `chunk ${k}: ${JSON.stringify(starts[k])}`);
    gapless += followed ? 1 : 0;
  }
  assert.ok(gapless >= starts.length / 2, `${gapless} of ${starts.length} chunks followed without a gap`);

  // A sine of amplitude 0.25 has an RMS of 0.177; the volume scales what reaches the speakers.
  await page.locator("#volume").fill("100");
  await until(page, () => Math.abs(window.__audioProbe.outputRms() - 0.177) < 0.02, null, 3000);
  await page.locator("#volume").fill("0");
  await until(page, () => window.__audioProbe.outputRms() < 0.001, null, 3000);
  await page.locator("#volume").fill("50");
  await until(page, () => Math.abs(window.__audioProbe.outputRms() - 0.088) < 0.015, null, 3000);

  await page.locator("#stop").click();
  assert.equal(await text(page, "#playing"), "Stopped");
  assert.equal(await deskChannelSettlesOn(page, -1), -1);
  assert.doesNotMatch(await row.getAttribute("class"), /\bon\b/);
  await until(page, () => document.getElementById("status").textContent === "connected");

  await page.waitForTimeout(300);   // frames already on their way
  const scheduled = await page.evaluate(() => window.__audioProbe.scheduled);
  await page.waitForTimeout(700);
  assert.equal(await page.evaluate(() => window.__audioProbe.scheduled), scheduled);
});

test("a page's long unbroken word wraps anywhere, so every character stays on the screen", async () => {
  const { page } = await open();
  const word = "https://norvane.example/crew/schedule?shift=" + "0123456789".repeat(10);
  await harness.command("page CALL " + word);
  await page.locator("#overlay").waitFor({ state: "visible" });

  const placed = await page.evaluate(() => {
    const walker = document.createTreeWalker(document.getElementById("overlay"), NodeFilter.SHOW_TEXT);
    const range = document.createRange();
    const outside = [];
    let shown = "";
    for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
      for (let k = 0; k < node.length; ++k) {
        range.setStart(node, k);
        range.setEnd(node, k + 1);
        const box = range.getBoundingClientRect();
        if (node.data[k] !== " ")
          shown += node.data[k];
        if (box.width === 0 || box.left < 0 || box.right > innerWidth || box.top < 0 || box.bottom > innerHeight)
          outside.push(node.data[k] + "@" + Math.round(box.left) + "," + Math.round(box.top));
      }
    }
    return { outside, shown, width: innerWidth };
  });

  assert.equal(placed.width, 390);
  assert.equal(placed.shown, "CALL" + word);
  assert.deepEqual(placed.outside, []);
});

test("chat goes both ways, as plain text, with a 200-character input", async () => {
  const { page } = await open();

  await page.locator("#message").pressSequentially("x".repeat(250));
  assert.equal((await page.locator("#message").inputValue()).length, 200);
  await page.locator("#message").fill("  from the floor  ");
  await page.locator("#message").press("Enter");
  assert.equal(await page.locator("#message").inputValue(), "");
  await until(page, () => document.getElementById("messages").textContent.includes("PHONE: from the floor"));
  assert.equal(await harness.command("lastchat"), "lastchat PHONE: from the floor");

  await page.locator("#message").fill("   ");
  await page.locator("#send").click();
  await page.waitForTimeout(400);
  assert.equal(await harness.command("lastchat"), "lastchat PHONE: from the floor");

  await harness.command("chat <img src=x onerror=alert(1)> check");
  await until(page, () => document.getElementById("messages").textContent.includes("DESK: <img src=x onerror=alert(1)> check"));
  assert.equal(await page.locator("#messages img").count(), 0);
  assert.equal(await text(page, "#messages div:last-child b"), "DESK");

  for (let n = 1; n <= 61; ++n)
    await harness.command(`chat line ${n}`);
  await until(page, () => document.getElementById("messages").lastChild.textContent === "DESK: line 61");
  assert.equal(await page.locator("#messages div").count(), 60);
  assert.equal(await text(page, "#messages div:first-child"), "DESK: line 2");
});

test("the desk's sender is bold in the accent colour and a phone's is plain, whatever name it bears", async () => {
  const { page } = await open();

  await harness.command("chat EVACUATE NOW");
  await harness.command("phonechat D\u0415SK EVACUATE NOW");   // a Cyrillic Ie
  await until(page, () => document.getElementById("messages").children.length >= 2);

  const lines = page.locator("#messages div");
  const [desk, phone] = [lines.nth(0), lines.nth(1)];
  assert.equal(await desk.textContent(), "DESK: EVACUATE NOW");
  assert.equal(await phone.textContent(), "D\u0415SK: EVACUATE NOW");

  const senderLook = (line) => line.locator(":first-child").evaluate((sender) => {
    const style = getComputedStyle(sender);
    return { weight: Number(style.fontWeight), colour: style.color, lineColour: getComputedStyle(sender.parentElement).color };
  });
  const deskLook = await senderLook(desk);
  const phoneLook = await senderLook(phone);
  assert.ok(deskLook.weight >= 700, `desk sender weight ${deskLook.weight}`);
  assert.notEqual(deskLook.colour, deskLook.lineColour);
  assert.ok(phoneLook.weight < 700, `phone sender weight ${phoneLook.weight}`);
  assert.equal(phoneLook.colour, phoneLook.lineColour);

  assert.notDeepEqual(await desk.screenshot(), await phone.screenshot());
});

test("a page from the desk blinks over everything until tapped, or for six seconds", async () => {
  const { page } = await open();
  await harness.command("page Come to the desk");

  const overlay = page.locator("#overlay");
  await overlay.waitFor({ state: "visible" });
  assert.equal(await overlay.textContent(), "Come to the desk");
  assert.equal(await overlay.evaluate((el) => getComputedStyle(el).animationName), "blink");
  await page.waitForTimeout(2500);   // the first page's own six seconds run on
  await overlay.click();
  await overlay.waitFor({ state: "hidden" });

  await harness.command("page Second call");
  await overlay.waitFor({ state: "visible" });
  await page.waitForTimeout(4000);   // past the end of the first page's six seconds
  assert.ok(await overlay.isVisible(), "an earlier page's time does not cut a newer page short");
  await overlay.waitFor({ state: "hidden", timeout: 4000 });
});

test("a desk restart with a new code brings the gate back, and the new code pairs", async () => {
  const { page, sockets } = await open();
  const oldCode = harness.code;
  await harness.restart();
  assert.notEqual(harness.code, oldCode);

  await page.locator("#gate").waitFor({ state: "visible", timeout: 8000 });
  assert.equal(await text(page, "#error"), "Wrong code. Try again.");
  assert.equal(await savedCode(page), null);
  assert.equal(await page.locator("#code").inputValue(), "");

  await enterCode(page, harness.code);
  await page.locator("#gate").waitFor({ state: "hidden" });
  assert.equal(await savedCode(page), harness.code);
  await page.waitForTimeout(2000);
  assert.deepEqual([(await harness.status()).active, (await harness.status()).unpaired], [1, 0]);
  assert.equal(sockets.mostOpen, 1);
});

test("after the server stops and starts again the page reconnects in one chain, even with Connect pressed meanwhile", async () => {
  const { page, sockets } = await open();
  await harness.command("chat before the stop");
  await until(page, () => document.getElementById("messages").textContent.includes("before the stop"));

  await harness.command("stop");
  await until(page, () => document.getElementById("status").textContent === "disconnected");
  await page.waitForTimeout(3500);   // a few refused attempts

  await harness.restart("start");
  await page.locator("#gate").waitFor({ state: "visible", timeout: 8000 });

  // Connect pressed while the desk has closed the link and a retry is pending,
  // then again at once: one link, paired once.
  await page.locator("#code").fill(harness.code);
  await page.locator("#connect").click();
  // The second press goes to the button itself: a click by position could
  // land on the channel row under it once the gate has gone.
  await page.locator("#connect").dispatchEvent("click");
  await page.locator("#gate").waitFor({ state: "hidden" });
  await harness.command("chat after the start");
  await until(page, () => document.getElementById("messages").textContent.includes("after the start"));
  await page.waitForTimeout(2500);

  const status = await harness.status();
  assert.deepEqual([status.active, status.unpaired], [1, 0]);
  assert.equal(sockets.mostOpen, 1);
  const lines = await page.locator("#messages div").evaluateAll((all) => all.map((d) => d.textContent));
  assert.equal(lines.filter((l) => l === "DESK: after the start").length, 1);
  assert.equal(await text(page, "#status"), "connected");
});

test("a dropped link reconnects and pairs by itself; the log it brings again shows once and an old page does not blink again", async () => {
  const relay = await cuttableRelay(harness.port);

  try {
    await harness.command("page Old page");
    await harness.command("chat hello");
    const { page, sockets } = await open(true, relay.url);

    const overlay = page.locator("#overlay");
    await overlay.waitFor({ state: "visible" });
    await overlay.click();
    await until(page, () => document.getElementById("messages").children.length === 2);

    // Connect pressed while the first link was still opening on a slow machine
    // gives up that link for a new one, so pairing may have taken two: only
    // the links after the cut show the reconnect.
    const openedBeforeCut = sockets.opened;
    relay.cut();
    await until(page, () => document.getElementById("status").textContent === "disconnected");
    await until(page, () => document.getElementById("status").textContent === "connected", null, 5000);
    await harness.command("chat back again");
    await until(page, () => document.getElementById("messages").textContent.includes("back again"));

    const lines = await page.locator("#messages div").evaluateAll((all) => all.map((d) => d.textContent));
    assert.deepEqual(lines, ["DESK: Old page", "DESK: hello", "DESK: back again"]);
    assert.ok(await page.locator("#gate").isHidden());
    assert.ok(await overlay.isHidden());
    assert.deepEqual([sockets.opened - openedBeforeCut, sockets.mostOpen], [1, 1]);
  } finally {
    await relay.close();
  }
});

test("a link cut while listening leaves nothing that claims to listen, and a tap listens again", async () => {
  const relay = await cuttableRelay(harness.port);

  try {
    const { page } = await open(true, relay.url);
    await page.locator("#list .row:nth-child(4)").click();
    await until(page, () => document.getElementById("status").textContent === "listening");

    relay.cut();
    await until(page, () => document.getElementById("status").textContent === "disconnected");
    assert.equal(await text(page, "#playing"), "Tap a channel to listen");
    assert.equal(await page.locator("#list .row.on").count(), 0);
    await until(page, () => document.getElementById("status").textContent === "connected", null, 5000);
    assert.equal(await deskChannelSettlesOn(page, -1), -1);   // the desk let the channel go with the link

    // Past the next state after pairing again, the status still does not claim to listen.
    await harness.command("level 0 -30");
    await until(page, () => document.querySelector("#list .row:nth-child(1) .fill").style.width === "50%");
    assert.equal(await text(page, "#status"), "connected");
    assert.equal(await page.locator("#list .row.on").count(), 0);

    await page.locator("#list .row:nth-child(2)").click();
    assert.equal(await deskChannelSettlesOn(page, 1), 1);
    assert.equal(await text(page, "#playing"), "Listening: TONE 220 Hz");
    await until(page, () => document.getElementById("status").textContent === "listening");
  } finally {
    await relay.close();
  }
});

test("a link that goes silent while listening is dropped within seconds, and the page pairs again once the desk answers", async () => {
  const { page } = await open();
  await page.locator("#list .row:nth-child(3)").click();
  await until(page, () => document.getElementById("status").textContent === "listening");

  // The desk stops dead with the socket open: no close, no reset, nothing arrives.
  process.kill(harness.child.pid, "SIGSTOP");

  try {
    await until(page, () => document.getElementById("playing").textContent === "Tap a channel to listen", null, 5000);
    assert.equal(await page.locator("#list .row.on").count(), 0);
    assert.notEqual(await text(page, "#status"), "listening");
  } finally {
    process.kill(harness.child.pid, "SIGCONT");
  }

  await until(page, () => document.getElementById("status").textContent === "connected", null, 10000);
  assert.ok(await page.locator("#gate").isHidden());
  assert.equal(await text(page, "#playing"), "Tap a channel to listen");
});

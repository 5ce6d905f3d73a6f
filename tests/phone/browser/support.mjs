// Shared by the phone page tests and the screenshot script: the phone
// harness as a child process, Debian's chromium through playwright-core, and a
// probe on the Web Audio API that sees what the page feeds its audio graph.

import { spawn, execFileSync } from "node:child_process";
import net from "node:net";
import { createInterface } from "node:readline";
import { chromium } from "playwright-core";

export const phoneViewport = { width: 390, height: 844 };

/** tavix-phone-harness on a free loopback port, driven by its stdin commands;
    or, given a shaped link, on every interface of the link's desk side. */
export class Harness {
  static async start(link = null) {
    const program = process.env.TAVIX_PHONE_HARNESS;
    if (!program)
      throw new Error("TAVIX_PHONE_HARNESS must name the tavix-phone-harness program");

    const child = link === null
      ? spawn(program, ["--port", "0", "--loopback"], { stdio: ["pipe", "pipe", "inherit"] })
      : spawn("ip", ["netns", "exec", link.deskNamespace, program, "--port", "0"], { stdio: ["pipe", "pipe", "inherit"] });
    const harness = new Harness(child, link === null ? "127.0.0.1" : link.deskAddress);
    const first = await harness.nextLine();
    const match = /port (\d+), pairing code (\d{4})/.exec(first);
    if (!match)
      throw new Error("unexpected harness output: " + first);

    harness.port = Number(match[1]);
    harness.code = match[2];
    await harness.nextLine();   // the "Open http://..." hint
    return harness;
  }

  constructor(child, host) {
    this.child = child;
    this.host = host;
    this.lines = [];
    this.waiters = [];
    createInterface({ input: child.stdout }).on("line", (line) => {
      const waiter = this.waiters.shift();
      if (waiter) waiter(line); else this.lines.push(line);
    });
  }

  get url() { return `http://${this.host}:${this.port}/`; }

  nextLine(timeoutMs = 10000) {
    if (this.lines.length > 0)
      return Promise.resolve(this.lines.shift());

    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error("the harness did not answer")), timeoutMs);
      this.waiters.push((line) => { clearTimeout(timer); resolve(line); });
    });
  }

  /** Sends one command and returns its one-line answer. */
  async command(line) {
    this.child.stdin.write(line + "\n");
    return this.nextLine();
  }

  async status() {
    const fields = {};
    for (const [, key, value] of (await this.command("status")).matchAll(/(\w+)=(\S*)/g))
      fields[key] = /^-?\d+$/.test(value) ? Number(value) : value;
    return fields;
  }

  /** Restarts the server on the same port with a new code. */
  async restart(verb = "restart") {
    const answer = await this.command(verb);
    const match = /started port=(\d+) code=(\d{4})/.exec(answer);
    if (!match)
      throw new Error("restart failed: " + answer);
    this.code = match[2];
  }

  async stop() {
    if (this.child.exitCode !== null)
      return;
    const exited = new Promise((resolve) => this.child.once("exit", resolve));
    this.child.stdin.write("quit\n");
    await exited;
  }
}

/** Chromium; given a shaped link, on the link's phone side (playwright
    speaks to it over pipes, which no namespace touches). */
export async function launchChromium(link = null) {
  const chromiumPath = execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
  const args = ["--autoplay-policy=no-user-gesture-required"];
  if (process.getuid && process.getuid() === 0)
    args.push("--no-sandbox");
  const executablePath = link === null ? chromiumPath : link.wrap(chromiumPath);
  return chromium.launch({ executablePath, headless: true, args });
}

/** Runs in the page before its own script: counts the buffers the page
    schedules, keeps their samples, and hangs an AnalyserNode on whatever the
    page connects to the speakers. The page's code is left as it is. */
function audioProbe() {
  const probe = { scheduled: 0, scheduledSeconds: 0, rate: 0, samples: [], starts: [], analyser: null };
  window.__audioProbe = probe;

  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    probe.scheduled += 1;
    probe.scheduledSeconds += this.buffer ? this.buffer.duration : 0;
    if (probe.starts.length < 1000)
      probe.starts.push({ when: args[0], now: this.context.currentTime, duration: this.buffer ? this.buffer.duration : 0 });
    if (this.buffer) {
      probe.rate = this.buffer.sampleRate;
      probe.samples.push(...this.buffer.getChannelData(0));
      if (probe.samples.length > 96000)
        probe.samples.splice(0, probe.samples.length - 96000);
    }
    return start.apply(this, args);
  };

  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    if (target instanceof AudioDestinationNode && probe.analyser === null) {
      probe.analyser = this.context.createAnalyser();
      probe.analyser.fftSize = 4096;
      connect.call(this, probe.analyser);
    }
    return result;
  };

  probe.outputRms = () => {
    if (probe.analyser === null)
      return 0;
    const data = new Float32Array(probe.analyser.fftSize);
    probe.analyser.getFloatTimeDomainData(data);
    return Math.sqrt(data.reduce((sum, x) => sum + x * x, 0) / data.length);
  };

  /** Frequency of the newest scheduled samples, from their rising zero crossings. */
  probe.frequency = (count) => {
    const s = probe.samples.slice(-count);
    let first = -1, last = -1, crossings = 0;
    for (let i = 1; i < s.length; ++i) {
      if (s[i - 1] < 0 && s[i] >= 0) {
        const at = i - 1 + (-s[i - 1]) / (s[i] - s[i - 1]);
        if (first < 0) first = at; else ++crossings;
        last = at;
      }
    }
    return crossings > 0 ? crossings * probe.rate / (last - first) : 0;
  };
}

export async function phonePage(browser, options = {}) {
  const context = await browser.newContext({ viewport: phoneViewport, hasTouch: true, isMobile: true, ...options });
  await context.addInitScript(audioProbe);
  const page = await context.newPage();
  const sockets = { opened: 0, open: 0, mostOpen: 0, sentTexts: [] };
  page.on("websocket", (ws) => {
    sockets.opened += 1;
    sockets.open += 1;
    sockets.mostOpen = Math.max(sockets.mostOpen, sockets.open);
    ws.on("close", () => { sockets.open -= 1; });
    ws.on("framesent", ({ payload }) => { if (typeof payload === "string") sockets.sentTexts.push(payload); });
  });
  return { context, page, sockets };
}

/** Types the code into the gate and presses Connect. */
export async function enterCode(page, code) {
  await page.locator("#code").fill(code);
  await page.locator("#connect").click();
}

/** A loopback TCP relay to the harness whose links can be cut, as a phone's
    network drops them, without touching the server. */
export async function cuttableRelay(targetPort) {
  const sockets = new Set();
  const server = net.createServer((phone) => {
    const desk = net.connect(targetPort, "127.0.0.1");
    const drop = () => { phone.destroy(); desk.destroy(); sockets.delete(phone); sockets.delete(desk); };
    for (const side of [phone, desk]) {
      sockets.add(side);
      side.on("error", drop);
      side.on("close", drop);
    }
    phone.pipe(desk);
    desk.pipe(phone);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));

  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    cut() { for (const socket of [...sockets]) socket.destroy(); },
    close() { this.cut(); return new Promise((resolve) => server.close(resolve)); }
  };
}

export async function pairedPage(browser, harness, url = harness.url) {
  const phone = await phonePage(browser);
  await phone.page.goto(url);
  await enterCode(phone.page, harness.code);
  await phone.page.locator("#gate").waitFor({ state: "hidden" });
  await phone.page.locator("#list .row").first().waitFor();
  return phone;
}

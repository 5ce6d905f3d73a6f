// A phone's slow network: two network namespaces of the test's own, the desk's
// and the phone's, joined by a veth pair whose ends a token bucket shapes both
// ways, as a congested venue network would. Needs root and iproute2; nothing
// of it reaches the machine's own interfaces.

import { execFileSync } from "node:child_process";
import { chmodSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const run = (program, args) => execFileSync(program, args, { stdio: ["ignore", "ignore", "pipe"], encoding: "utf8" });
const inside = (namespace, program, args) => run("ip", ["netns", "exec", namespace, program, ...args]);

export class ShapedLink {
  /** Why no link can be made here, or null when one can. */
  static unavailableBecause() {
    if (!process.getuid || process.getuid() !== 0)
      return "network namespaces need root";

    const probe = `tvx-probe-${process.pid}`;
    try {
      run("ip", ["netns", "add", probe]);
      run("ip", ["netns", "del", probe]);
      run("sh", ["-c", "command -v tc"]);
      return null;
    } catch (error) {
      return `no network namespace with tc here: ${(error.stderr || error.message).trim()}`;
    }
  }

  /** The link at kbitPerSecond each way. */
  static create(kbitPerSecond) {
    const link = new ShapedLink();
    try {
      for (const namespace of [link.deskNamespace, link.phoneNamespace]) {
        run("ip", ["netns", "add", namespace]);
        link.namespaces.push(namespace);
        inside(namespace, "ip", ["link", "set", "lo", "up"]);
      }

      run("ip", ["link", "add", link.deskEnd, "type", "veth", "peer", "name", link.phoneEnd]);
      for (const [end, namespace, address] of link.ends()) {
        run("ip", ["link", "set", end, "netns", namespace]);
        inside(namespace, "ip", ["address", "add", `${address}/30`, "dev", end]);
        inside(namespace, "ip", ["link", "set", end, "up"]);
      }

      link.shape("add", kbitPerSecond);
      return link;
    } catch (error) {
      link.destroy();
      throw error;
    }
  }

  constructor() {
    this.deskNamespace = `tvx-desk-${process.pid}`;
    this.phoneNamespace = `tvx-phone-${process.pid}`;
    this.deskEnd = `tvxd${process.pid}`;
    this.phoneEnd = `tvxp${process.pid}`;
    this.deskAddress = "10.213.0.1";
    this.phoneAddress = "10.213.0.2";
    this.namespaces = [];
    this.wrapperDir = null;
  }

  ends() {
    return [[this.deskEnd, this.deskNamespace, this.deskAddress], [this.phoneEnd, this.phoneNamespace, this.phoneAddress]];
  }

  shape(verb, kbitPerSecond) {
    for (const [end, namespace] of this.ends())
      inside(namespace, "tc", ["qdisc", verb, "dev", end, "root", "tbf", "rate", `${kbitPerSecond}kbit`, "burst", "4kb", "latency", "1000ms"]);
  }

  setRate(kbitPerSecond) { this.shape("change", kbitPerSecond); }

  /** A program that starts the given one on the phone's side. */
  wrap(program) {
    this.wrapperDir ??= mkdtempSync(join(tmpdir(), "tavix-shaped-"));
    const wrapper = join(this.wrapperDir, "on-phone-side");
    writeFileSync(wrapper, `#!/bin/sh\nexec ip netns exec '${this.phoneNamespace}' '${program}' "$@"\n`);
    chmodSync(wrapper, 0o755);
    return wrapper;
  }

  /** Deleting a namespace takes its end of the pair, and so the pair. */
  destroy() {
    for (const namespace of this.namespaces.splice(0)) {
      try { run("ip", ["netns", "del", namespace]); } catch { /* already gone */ }
    }
    if (this.wrapperDir !== null)
      rmSync(this.wrapperDir, { recursive: true, force: true });
    this.wrapperDir = null;
  }
}

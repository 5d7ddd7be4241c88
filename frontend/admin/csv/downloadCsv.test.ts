// @vitest-environment jsdom
// Saving through the desktop host, and the browser download outside it.
import { afterEach, describe, expect, it, vi } from "vitest";
import { BLOB_RELEASE_MS, downloadCsv } from "./downloadCsv";

function fakeHost(answers: Record<string, () => Promise<unknown>>) {
  const calls: [string, unknown][] = [];
  window.isDesktopShell = true;
  window.__SHELL_INTERNALS__ = {
    invoke: (cmd: string, args: unknown) => {
      calls.push([cmd, args]);
      return answers[cmd]?.() ?? Promise.reject(new Error(`unexpected ${cmd}`));
    },
  } as unknown as NonNullable<Window["__SHELL_INTERNALS__"]>;
  return calls;
}

afterEach(() => {
  delete window.isDesktopShell;
  delete window.__SHELL_INTERNALS__;
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("downloadCsv in the desktop host", () => {
  it("saves into Downloads, shows the file and answers its path", async () => {
    const calls = fakeHost({
      save_download: async () => "/home/a/Downloads/x.csv",
      "plugin:opener|reveal_item_in_dir": async () => null,
    });
    expect(await downloadCsv("x.csv", "\uFEFFa\r\n")).toBe("/home/a/Downloads/x.csv");
    expect(calls).toEqual([
      ["save_download", { fileName: "x.csv", contents: "\uFEFFa\r\n" }],
      ["plugin:opener|reveal_item_in_dir", { paths: ["/home/a/Downloads/x.csv"] }],
    ]);
  });

  it("counts a failed reveal as saved", async () => {
    fakeHost({ save_download: async () => "/d/x.csv", "plugin:opener|reveal_item_in_dir": () => Promise.reject("kein Dateimanager") });
    expect(await downloadCsv("x.csv", "a")).toBe("/d/x.csv");
  });

  it("fails when the host cannot save", async () => {
    const calls = fakeHost({ save_download: () => Promise.reject("Keine Schreibrechte") });
    await expect(downloadCsv("x.csv", "a")).rejects.toBe("Keine Schreibrechte");
    expect(calls.map(([cmd]) => cmd)).toEqual(["save_download"]);
  });
});

describe("downloadCsv in a browser", () => {
  it("downloads through a temporary link and releases the object after ten seconds", async () => {
    vi.useFakeTimers();
    const created: Blob[] = [];
    URL.createObjectURL = vi.fn((blob: Blob) => {
      created.push(blob);
      return "blob:csv";
    });
    URL.revokeObjectURL = vi.fn();
    const clicked: { download: string; href: string; attached: boolean }[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push({ download: this.download, href: this.href, attached: document.body.contains(this) });
    });

    expect(await downloadCsv("RIVO-Leads.csv", "\uFEFFx")).toBe("RIVO-Leads.csv");
    expect(clicked).toEqual([{ download: "RIVO-Leads.csv", href: "blob:csv", attached: true }]);
    expect(document.querySelectorAll("a")).toHaveLength(0);
    expect(created[0]?.type).toBe("text/csv;charset=utf-8");
    expect(URL.revokeObjectURL).not.toHaveBeenCalled();
    vi.advanceTimersByTime(BLOB_RELEASE_MS);
    expect(URL.revokeObjectURL).toHaveBeenCalledWith("blob:csv");
  });
});

import { describe, expect, it, vi } from "vitest";
import { buildMoreMenu, gridRows, MORE_MENU_GATES, type MoreMenuGate } from "./moreMenu";
import { supportMailUrl } from "./supportMail";

const grant = (...keys: MoreMenuGate[]) =>
  Object.fromEntries(MORE_MENU_GATES.map((key) => [key, keys.includes(key)])) as Record<MoreMenuGate, boolean>;

const menu = (granted: Record<MoreMenuGate, boolean>, openSuggestions = 0, unreadNotifications = 0) =>
  buildMoreMenu({ granted, openSuggestions, unreadNotifications, supportEmail: "hilfe@example.test", onSupport: () => {} });

const shape = (sections: ReturnType<typeof menu>) => sections.map((s) => [s.title, s.entries.map((e) => e.key)]);

describe("the Mehr menu", () => {
  it.each([
    {
      who: "every right (anna)",
      granted: grant(...MORE_MENU_GATES),
      sections: [
        ["Vertrieb", ["kesto", "kommunikation", "eingang"]],
        ["Organisation", ["team", "workspaces", "import", "integrationen"]],
        ["Persönlich", ["benachrichtigungen", "einstellungen", "support"]],
      ],
    },
    {
      who: "sales (ben)",
      granted: grant("kesto.read", "email.read", "team.read", "crm.write"),
      sections: [
        ["Vertrieb", ["kesto", "kommunikation", "eingang"]],
        ["Organisation", ["team", "workspaces", "import"]],
        ["Persönlich", ["benachrichtigungen", "einstellungen", "support"]],
      ],
    },
    {
      who: "viewer (greta)",
      granted: grant("team.read"),
      sections: [
        ["Vertrieb", ["eingang"]],
        ["Organisation", ["team", "workspaces"]],
        ["Persönlich", ["benachrichtigungen", "einstellungen", "support"]],
      ],
    },
    {
      who: "no right at all",
      granted: grant(),
      sections: [
        ["Vertrieb", ["eingang"]],
        ["Organisation", ["workspaces"]],
        ["Persönlich", ["benachrichtigungen", "einstellungen", "support"]],
      ],
    },
  ])("shows what the gates let through for $who", ({ granted, sections }) => {
    expect(shape(menu(granted))).toEqual(sections);
  });

  it.each([
    { open: 5, unread: 12, inbox: 5, bell: 12 },
    { open: 0, unread: 0, inbox: undefined, bell: undefined },
    { open: 0, unread: 3, inbox: undefined, bell: 3 },
    { open: Number.NaN, unread: -1, inbox: undefined, bell: undefined },
  ])("badges for $open open suggestions and $unread unread notifications", ({ open, unread, inbox, bell }) => {
    const entries = menu(grant(), open, unread).flatMap((s) => s.entries);
    const badge = (key: string) => entries.find((e) => e.key === key)?.badge;
    expect([badge("eingang"), badge("benachrichtigungen")]).toEqual([inbox, bell]);
    expect(entries.filter((e) => e.badge !== undefined).map((e) => e.key)).toEqual(
      [inbox && "eingang", bell && "benachrichtigungen"].filter(Boolean),
    );
  });

  it("routes every entry into the mehr stack except the support mail, which runs its action", () => {
    const onSupport = vi.fn();
    const entries = buildMoreMenu({ granted: grant(...MORE_MENU_GATES), openSuggestions: 0, unreadNotifications: 0, supportEmail: "hilfe@example.test", onSupport }).flatMap(
      (s) => s.entries,
    );
    expect(entries.filter((e) => e.key !== "support").every((e) => e.href === `/(app)/(tabs)/mehr/${e.key}` && !e.action)).toBe(true);
    const support = entries.find((e) => e.key === "support")!;
    expect([support.href, support.description]).toEqual(["", "Frage, Problem oder Idee? Schreib uns an hilfe@example.test."]);
    support.action!();
    expect(onSupport).toHaveBeenCalledTimes(1);
  });

  it.each([
    { n: 4, rows: [[1, 2, 3], [4, null, null]] },
    { n: 3, rows: [[1, 2, 3]] },
    { n: 1, rows: [[1, null, null]] },
    { n: 0, rows: [] },
  ])("lays $n cards out in rows of three with empty places", ({ n, rows }) => {
    expect(gridRows(Array.from({ length: n }, (_, i) => i + 1), 3)).toEqual(rows);
  });
});

describe("supportMailUrl", () => {
  it("encodes the subject's en dash and begins the body with two empty lines", () => {
    const url = supportMailUrl("hilfe@example.test", "1.0.0", "web");
    expect(url).toBe("mailto:hilfe@example.test?subject=RIVO%20%E2%80%93%20Frage&body=%0A%0A---%0ARIVO%201.0.0%20%C2%B7%20web");
  });

  it.each([
    { version: "2.1.0", platform: "desktop" as const, line: "RIVO 2.1.0 · desktop" },
    { version: undefined, platform: "web" as const, line: "RIVO  · web" },
  ])("names version $version and platform $platform", ({ version, platform, line }) => {
    const body = decodeURIComponent(new URL(supportMailUrl("a@b.test", version, platform)).searchParams.get("body") ?? "");
    expect(body).toBe(`\n\n---\n${line}`);
  });
});

import { describe, expect, it } from "vitest";
import type { Bootstrap } from "../../../data";
import { admissionDecision, authLayoutRedirect, type AdmissionInput } from "../gates/admission";
import { screenFrame } from "../navigation/sections";
import { tabsModel, type TabsInput } from "../navigation/tabsModel";
import { visibleCreateEntries } from "../create/createEntries";

const member = { organizationMembership: { organization_id: "o" } } as unknown as Bootstrap;
const outsider = { organizationMembership: null } as unknown as Bootstrap;
const base: AdmissionInput = { sessionLoading: false, hasSession: true, bootstrap: member, bootstrapFailed: false, segments: ["(app)", "(tabs)", "home"] };

describe("admission gate", () => {
  it.each<[string, Partial<AdmissionInput>, ReturnType<typeof admissionDecision>]>([
    ["session loading", { sessionLoading: true, hasSession: false }, { kind: "loading" }],
    ["no session", { hasSession: false }, { kind: "redirect", to: "/(auth)/login" }],
    ["bootstrap pending", { bootstrap: undefined }, { kind: "loading" }],
    ["bootstrap failed", { bootstrap: undefined, bootstrapFailed: true }, { kind: "error" }],
    ["refetch of a loaded bootstrap failed", { bootstrapFailed: true }, { kind: "stack" }],
    ["refetch failed for an outsider", { bootstrap: outsider, bootstrapFailed: true }, { kind: "redirect", to: "/(app)/no-organization" }],
    ["member on no-organization", { segments: ["(app)", "no-organization"] }, { kind: "redirect", to: "/(app)/(tabs)/home" }],
    ["outsider elsewhere", { bootstrap: outsider }, { kind: "redirect", to: "/(app)/no-organization" }],
    ["outsider on no-organization", { bootstrap: outsider, segments: ["(app)", "no-organization"] }, { kind: "stack" }],
    ["member elsewhere", {}, { kind: "stack" }],
  ])("%s", (_name, change, expected) => {
    expect(admissionDecision({ ...base, ...change })).toEqual(expected);
  });

  it.each([
    [false, ["(auth)", "login"], null],
    [true, ["(auth)", "login"], "/(app)/(tabs)/home"],
    [true, ["(auth)", "forgot-password"], "/(app)/(tabs)/home"],
    [true, ["(auth)", "invite"], null],
    [true, ["(auth)", "reset-password"], null],
  ])("auth group, signed in %s on %o → %s", (signedIn, segments, expected) => {
    expect(authLayoutRedirect(signedIn, segments)).toBe(expected);
  });
});

const tabs: TabsInput = {
  segments: ["(app)", "(tabs)", "home"],
  selection: "w1",
  hasActiveWorkspace: true,
  isDesktop: false,
  canCreateSomething: true,
  permissions: { calendarRead: true, tasksRead: true, crmRead: true },
  unreadCount: 0,
};

describe("tabs layout model", () => {
  it.each<[string, Partial<TabsInput>, { canCreate: boolean; showFab: boolean; shortcut: boolean }]>([
    ["narrow, section start", {}, { canCreate: true, showFab: true, shortcut: true }],
    ["narrow, crm start", { segments: ["(app)", "(tabs)", "crm"] }, { canCreate: true, showFab: true, shortcut: true }],
    ["narrow, lead detail", { segments: ["(app)", "(tabs)", "crm", "lead", "[id]"] }, { canCreate: true, showFab: false, shortcut: false }],
    ["narrow, company list", { segments: ["(app)", "(tabs)", "crm", "companies"] }, { canCreate: true, showFab: false, shortcut: false }],
    ["narrow, Mehr", { segments: ["(app)", "(tabs)", "mehr"] }, { canCreate: true, showFab: false, shortcut: false }],
    ["desktop, lead detail", { isDesktop: true, segments: ["(app)", "(tabs)", "crm", "lead", "[id]"] }, { canCreate: true, showFab: false, shortcut: true }],
    ["ALL", { selection: "ALL", hasActiveWorkspace: false, isDesktop: true }, { canCreate: false, showFab: false, shortcut: false }],
    ["no write right", { canCreateSomething: false, isDesktop: true }, { canCreate: false, showFab: false, shortcut: false }],
  ])("%s", (_name, change, expected) => {
    const model = tabsModel({ ...tabs, ...change });
    expect({ canCreate: model.canCreate, showFab: model.showFab, shortcut: model.createShortcutEnabled }).toEqual(expected);
  });

  it("lists the sections the user may read, with the unread count on Mehr", () => {
    const model = tabsModel({ ...tabs, permissions: { calendarRead: false, tasksRead: true, crmRead: false }, unreadCount: 12 });
    expect(model.items.map((i) => [i.key, i.label, i.href, i.badge])).toEqual([
      ["home", "Start", "/(app)/(tabs)/home", undefined],
      ["aufgaben", "Aufgaben", "/(app)/(tabs)/aufgaben", undefined],
      ["mehr", "Mehr", "/(app)/(tabs)/mehr", 12],
    ]);
    expect(tabsModel(tabs).items.find((i) => i.key === "mehr")?.badge).toBeUndefined();
  });
});

describe("section stacks", () => {
  it.each([
    ["crm", ["(app)", "(tabs)", "crm"], { header: false, permission: "crm.read" }],
    ["crm", ["(app)", "(tabs)", "crm", "lead", "[id]"], { title: "Lead", header: true, permission: "crm.read" }],
    ["crm", ["(app)", "(tabs)", "crm", "contacts", "[id]"], { title: "Kontakt", header: true, permission: "crm.read" }],
    ["kalender", ["(app)", "(tabs)", "kalender", "[id]"], { title: "Termin", header: true, permission: "calendar.read" }],
    ["mehr", ["(app)", "(tabs)", "mehr", "import"], { title: "Import & Export", header: false }],
  ] as const)("%s %o", (section, segments, frame) => {
    expect(screenFrame(section, segments)).toEqual(frame);
  });
});

describe("create menu entries", () => {
  const allFlows = { lead: 1, task: 1, event: 1, company: 1, contact: 1, note: 1 };
  it.each([
    [["crm.write"], ["Lead", "Firma", "Kontakt", "Notiz"]],
    [["tasks.write"], ["Aufgabe"]],
    [["calendar.write"], ["Termin"]],
    [["crm.write", "tasks.write", "calendar.write"], ["Lead", "Aufgabe", "Termin", "Firma", "Kontakt", "Notiz"]],
  ])("rights %o show %o", (rights, titles) => {
    expect(visibleCreateEntries((p) => rights.includes(p), allFlows).map((e) => e.title)).toEqual(titles);
  });

  it("leaves out entries whose flow does not exist", () => {
    expect(visibleCreateEntries(() => true, { task: 1 }).map((e) => e.key)).toEqual(["task"]);
  });
});

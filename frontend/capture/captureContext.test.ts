import { describe, expect, it } from "vitest";

import type { CalendarEvent } from "../planning/calendar";
import { applyCaptureContext, contextFromEvent, describeContextTime, pickContextEvent } from "./captureContext";
import type { CaptureContext, QuickCaptureEntry } from "./types";

const NOW = new Date("2026-03-02T12:00:00.000Z");
const at = (minutes: number) => new Date(NOW.getTime() + minutes * 60_000).toISOString();

function event(id: string, startMin: number, endMin: number, extra: Partial<CalendarEvent> = {}): CalendarEvent {
  return {
    id,
    title: `Termin ${id}`,
    description: null,
    start_at: at(startMin),
    end_at: at(endMin),
    all_day: false,
    location: null,
    meeting_url: null,
    status: "scheduled",
    visibility: "team",
    company_id: null,
    contact_id: null,
    lead_id: null,
    workspace_id: "w",
    created_by: null,
    companies: null,
    contacts: null,
    ...extra,
  };
}

describe("pickContextEvent", () => {
  it.each<[string, CalendarEvent[], string | null]>([
    ["ended two hours ago beats running", [event("run", -30, 30), event("ended", -180, -120)], "ended"],
    ["latest end wins, earlier in list on ties", [event("a", -100, -50), event("b", -90, -20), event("c", -60, -20)], "b"],
    ["ended 3 h 1 min ago does not count", [event("old", -300, -181)], null],
    ["ended exactly 3 h ago counts", [event("edge", -300, -180)], "edge"],
    ["first running in list order", [event("x", -10, 10), event("y", -5, 5)], "x"],
    ["all-day never counts", [event("day", -600, 600, { all_day: true })], null],
    ["not started yet", [event("later", 10, 60)], null],
  ])("%s", (_what, events, id) => {
    expect(pickContextEvent(events, NOW)?.id ?? null).toBe(id);
  });
});

describe("contextFromEvent", () => {
  it("takes the lead name only for events with a lead, null values become absent", () => {
    const withLead = event("e", 0, 30, { lead_id: "l", company_id: "c", companies: { name: "Hansa" } });
    expect(contextFromEvent(withLead)).toEqual({
      kind: "event", title: "Termin e", eventId: "e", leadId: "l", companyId: "c", companyName: "Hansa", leadName: "Hansa",
      startAt: at(0), endAt: at(30), suggested: true,
    });
    expect(contextFromEvent(event("f", 0, 30, { companies: { name: "Hansa" } }), false)).toEqual({
      kind: "event", title: "Termin f", eventId: "f", companyName: "Hansa", startAt: at(0), endAt: at(30), suggested: false,
    });
  });
});

describe("describeContextTime", () => {
  const ctx = (startMs: number, endMs: number): CaptureContext => ({
    kind: "event", title: "T", startAt: new Date(NOW.getTime() + startMs).toISOString(), endAt: new Date(NOW.getTime() + endMs).toISOString(),
  });
  it.each<[string, CaptureContext, string | undefined]>([
    ["running", ctx(-60_000, 60_000), "läuft gerade"],
    ["20 s after the end", ctx(-3_600_000, -20_000), "gerade beendet"],
    ["30 s after the end", ctx(-3_600_000, -30_000), "endete vor 1 Min."],
    ["59 min 40 s after", ctx(-7_200_000, -3_580_000), "endete vor 1 Std."],
    ["90 min after", ctx(-7_200_000, -5_400_000), "endete vor 2 Std."],
    ["not started", { ...ctx(0, 0), startAt: "2026-03-02T13:30:00.000Z", endAt: "2026-03-02T14:00:00.000Z" }, "14:30"],
    ["a lead context", { kind: "lead", title: "Hansa" }, undefined],
  ])("%s", (_what, context, label) => expect(describeContextTime(context, NOW)).toBe(label));
});

describe("applyCaptureContext", () => {
  const e = (id: string, type: QuickCaptureEntry["type"], extra: Partial<QuickCaptureEntry> = {}): QuickCaptureEntry => ({
    id, type, rawText: ` ${id} `, title: id, ...extra,
  });
  const leadContext: CaptureContext = { kind: "lead", title: "Hansa", leadId: "L", leadName: "Hansa", companyId: "C", companyName: "Hansa" };
  const eventContext: CaptureContext = { kind: "event", title: "Besuch", eventId: "E", companyId: "C", companyName: "Hansa" };

  it("links unlinked entries, fills only the event of linked ones, leaves leads and ideas", () => {
    const out = applyCaptureContext(
      [e("t", "task"), e("d", "document", { matchedCompanyId: "X" }), e("l", "lead"), e("i", "idea"), e("n", "note")],
      eventContext,
    );
    expect(out).toEqual([
      e("t", "task", { matchedCompanyId: "C", matchedCompanyName: "Hansa", linkedEventId: "E" }),
      e("d", "document", { matchedCompanyId: "X", linkedEventId: "E" }),
      e("l", "lead"),
      e("i", "idea"),
      e("n", "note"),
    ]);
  });

  it("without a lead, unclear entries stay unclear at the end", () => {
    expect(applyCaptureContext([e("u", "unclear"), e("t", "task")], eventContext).map((x) => [x.id, x.type])).toEqual([
      ["t", "task"],
      ["u", "unclear"],
    ]);
    expect(applyCaptureContext([e("u", "unclear")], null)).toEqual([e("u", "unclear")]);
  });

  it("with a lead, unclear entries become one conversation note first", () => {
    const out = applyCaptureContext([e("t", "task"), e("u1", "unclear"), e("u2", "unclear")], { ...leadContext, eventId: "E" });
    expect(out[0]).toEqual({
      id: "u1", type: "note", title: "Gesprächsnotiz: Hansa", rawText: "u1\nu2", matchedLeadId: "L", matchedLeadName: "Hansa", linkedEventId: "E",
    });
    expect(out.map((x) => x.id)).toEqual(["u1", "t"]);
  });

  it("appends unclear texts to a note of that lead, in the field saving uses", () => {
    const plain = applyCaptureContext([e("n", "note"), e("u", "unclear")], leadContext);
    expect(plain).toEqual([e("n", "note", { rawText: "n\nu", matchedLeadId: "L", matchedLeadName: "Hansa" })]);
    const described = applyCaptureContext([e("n", "note", { matchedLeadId: "L", description: "Notiz " }), e("u", "unclear")], leadContext);
    expect(described).toEqual([e("n", "note", { matchedLeadId: "L", description: "Notiz\nu", rawText: "n\nu" })]);
  });
});

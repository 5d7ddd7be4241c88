process.env.TZ = "Europe/Berlin";
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { groupEventsByDay } from "./week";
import { WeekGrid } from "./WeekGrid";
import type { CalendarEvent } from "./types";

const MONDAY = new Date(2025, 9, 13);
const iso = (d: number, h: number, m = 0) => new Date(2025, 9, d, h, m).toISOString();

function event(id: string, title: string, start: string, end: string, extra: Partial<CalendarEvent> = {}): CalendarEvent {
  return {
    id,
    title,
    description: null,
    start_at: start,
    end_at: end,
    all_day: false,
    location: null,
    meeting_url: null,
    status: "CONFIRMED",
    visibility: "workspace",
    company_id: null,
    contact_id: null,
    lead_id: null,
    workspace_id: "w1",
    created_by: null,
    companies: null,
    contacts: null,
    ...extra,
  };
}

const EVENTS = [
  event("a", "Workshop", iso(14, 9), iso(14, 11), { companies: { name: "Hansa" } }),
  event("b", "Telefonat", iso(14, 9, 30), iso(14, 10, 30)),
  event("c", "Nachtaufbau", iso(16, 22), iso(17, 2)),
  event("d", "Messe", iso(13, 0), iso(14, 0), { all_day: true }),
  event("e", "Check-in", iso(17, 9), iso(17, 9, 5)),
];

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date", "setInterval", "clearInterval"] });
  vi.setSystemTime(new Date(2025, 9, 15, 13, 30));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const column = (key: string) => document.querySelector(`[data-day="${key}"]`) as HTMLElement;

describe("WeekGrid", { timeout: 15_000 }, () => {
  it("lays out overlapping events side by side and draws an overnight event on both days", () => {
    render(<WeekGrid groupedByDay={groupEventsByDay(EVENTS, MONDAY)} onEventPress={vi.fn()} />);
    const workshop = screen.getByTitle("Workshop, 09:00 bis 11:00");
    const call = screen.getByTitle("Telefonat, 09:30 bis 10:30");
    // The name says what the block shows: the title, then its time line.
    expect(workshop).toHaveAccessibleName(/^Workshop, 09:00 – 11:00/);
    // Two lanes: each half the column, between its left and right edge (the gaps are the stylesheet's).
    expect([workshop.style.top, workshop.style.height, workshop.style.left, workshop.style.right]).toEqual(["433px", "94px", "0%", "50%"]);
    expect([call.style.left, call.style.right]).toEqual(["50%", "0%"]);
    // Its text holds what its name says, the title and time line apart.
    expect(workshop.textContent).toBe("Workshop 09:00 – 11:00 · Hansa");

    const thursday = within(column("2025-10-16")).getByTitle("Nachtaufbau, 22:00 bis 02:00");
    // A lone event spans its column by the stylesheet alone.
    expect([thursday.style.left, thursday.style.right]).toEqual(["", ""]);
    const friday = within(column("2025-10-17")).getByTitle("Nachtaufbau, 22:00 bis 02:00");
    expect([thursday.style.top, thursday.style.height]).toEqual(["1057px", "94px"]);
    expect([friday.style.top, friday.style.height]).toEqual(["1px", "94px"]);
    const checkIn = screen.getByTitle("Check-in, 09:00 bis 09:05");
    expect(checkIn).toHaveTextContent(/^09:00 Check-in$/);
    expect(checkIn).toHaveAccessibleName("09:00 Check-in");
  });

  it("presses a block for its event wherever on it the press lands, and draws changed events anew", () => {
    const onEventPress = vi.fn();
    const { rerender } = render(<WeekGrid groupedByDay={groupEventsByDay(EVENTS, MONDAY)} onEventPress={onEventPress} />);
    fireEvent.click(screen.getByTitle("Telefonat, 09:30 bis 10:30"));
    fireEvent.click(screen.getByText("Workshop"));
    fireEvent.click(screen.getByText("09:00 Check-in"));
    expect(onEventPress.mock.calls).toEqual([["b"], ["a"], ["e"]]);

    const moved = { ...EVENTS[1]!, start_at: iso(15, 14), end_at: iso(15, 15) };
    rerender(<WeekGrid groupedByDay={groupEventsByDay([moved], MONDAY)} onEventPress={onEventPress} />);
    expect(screen.queryByTitle("Workshop, 09:00 bis 11:00")).toBeNull();
    expect(screen.getAllByTitle(/^Telefonat/)).toHaveLength(1);
    const call = within(column("2025-10-15")).getByRole("button", { name: "Telefonat, 14:00 – 15:00" });
    expect([call.style.top, call.style.left]).toEqual(["673px", ""]);
    fireEvent.click(call);
    expect(onEventPress).toHaveBeenLastCalledWith("b");
  });

  it("draws an event of no length at the week's very start in Monday's first hour only", () => {
    const reminder = event("z", "Erinnerung", iso(13, 0), iso(13, 0));
    render(<WeekGrid groupedByDay={groupEventsByDay([reminder], MONDAY)} onEventPress={vi.fn()} />);
    const drawn = screen.getAllByTitle("Erinnerung, 00:00 bis 00:00");
    expect(drawn).toHaveLength(1);
    expect(column("2025-10-13")).toContainElement(drawn[0]!);
    expect(drawn[0]!.style.top).toBe("1px");
  });

  it("shows all-day events as chips, and today's column with the now line", () => {
    const onEventPress = vi.fn();
    render(<WeekGrid groupedByDay={groupEventsByDay(EVENTS, MONDAY)} onEventPress={onEventPress} />);
    fireEvent.click(screen.getByRole("button", { name: "Messe, ganztägig" }));
    expect(onEventPress).toHaveBeenCalledWith("d");
    expect(screen.getByText("Ganzt.")).toBeInTheDocument();
    const lines = screen.getAllByTestId("now-line");
    expect(lines).toHaveLength(1);
    expect(column("2025-10-15")).toContainElement(lines[0]!);
    expect(lines[0]!.style.top).toBe("648px");
    act(() => vi.advanceTimersByTime(60_000 * 30));
    expect(screen.getByTestId("now-line").style.top).toBe("672px");
  });

  it("gives every block and chip its whole title as tooltip, however crowded the day", () => {
    const long = "Quartalsgespräch mit der Geschäftsführung der Hansa Sportpark GmbH";
    const crowd = Array.from({ length: 6 }, (_, i) => event(`k${i}`, `${long} ${i}`, iso(14, 9), iso(14, 10)));
    render(<WeekGrid groupedByDay={groupEventsByDay([...crowd, EVENTS[3]!], MONDAY)} onEventPress={vi.fn()} />);
    for (let i = 0; i < 6; i++) expect(screen.getByTitle(`${long} ${i}, 09:00 bis 10:00`)).toHaveAttribute("title", `${long} ${i}, 09:00 bis 10:00`);
    expect(screen.getByRole("button", { name: "Messe, ganztägig" })).toHaveAttribute("title", "Messe, ganztägig");
  });

  it("keeps its day columns and hour cells from week to week, naming the cells by the new days", () => {
    const nextMonday = new Date(2025, 9, 20);
    const onSlotPress = vi.fn();
    const { rerender } = render(<WeekGrid groupedByDay={groupEventsByDay(EVENTS, MONDAY)} onEventPress={vi.fn()} onSlotPress={onSlotPress} />);
    const columns = [...document.querySelectorAll("[data-day]")];
    const cell = screen.getByRole("button", { name: "Termin am 16.10.2025 um 7 Uhr anlegen" });
    rerender(<WeekGrid groupedByDay={groupEventsByDay([], nextMonday)} onEventPress={vi.fn()} onSlotPress={onSlotPress} />);
    [...document.querySelectorAll("[data-day]")].forEach((after, i) => expect(after).toBe(columns[i]));
    expect(columns.map((c) => (c as HTMLElement).dataset.day)).toEqual(["2025-10-20", "2025-10-21", "2025-10-22", "2025-10-23", "2025-10-24", "2025-10-25", "2025-10-26"]);
    expect(cell).toBe(screen.getByRole("button", { name: "Termin am 23.10.2025 um 7 Uhr anlegen" }));
    expect(screen.queryByTitle("Workshop, 09:00 bis 11:00")).toBeNull();
    fireEvent.click(cell);
    expect(onSlotPress.mock.calls[0]![0]).toEqual(new Date(2025, 9, 23, 7, 0));
  });

  it("makes hour cells pressable only with onSlotPress", () => {
    const grouped = groupEventsByDay([], MONDAY);
    const { unmount } = render(<WeekGrid groupedByDay={grouped} onEventPress={vi.fn()} />);
    expect(screen.queryAllByRole("button", { name: /^Termin am/ })).toHaveLength(0);
    expect(screen.queryByText("Ganzt.")).toBeNull();
    unmount();
    const onSlotPress = vi.fn();
    render(<WeekGrid groupedByDay={grouped} onEventPress={vi.fn()} onSlotPress={onSlotPress} />);
    expect(screen.getAllByRole("button", { name: /^Termin am/ })).toHaveLength(7 * 24);
    fireEvent.click(screen.getByRole("button", { name: "Termin am 16.10.2025 um 7 Uhr anlegen" }));
    expect(onSlotPress.mock.calls[0]![0]).toEqual(new Date(2025, 9, 16, 7, 0));
    expect(screen.getByTestId("week-grid-scroll").scrollTop).toBe(324);
  });
});

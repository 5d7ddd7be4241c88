process.env.TZ = "Europe/Berlin";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setWindowWidth } from "../../ui/kit/tests/testUtils";
import * as api from "./calendarApi";
import { CalendarScreen } from "./CalendarScreen";
import { CLOCK_TICK_MS } from "./useClock";

vi.mock("../../data", async (importOriginal) => ({
  ...(await importOriginal<typeof import("../../data")>()),
  useActiveWorkspace: () => ({ selectedWorkspaceId: "w1", activeWorkspace: { id: "w1", name: "Vertrieb Nord" } }),
  usePermission: () => true,
}));
vi.mock("../../data/session", () => ({ useAuthSession: () => ({ session: { user: { id: "u1" } }, isLoading: false }) }));
vi.mock("../../ui/app/header/PageHeader", () => ({
  PageHeader: ({ title, subtitle, actions, toolbar }: { title: string; subtitle?: string; actions?: ReactNode; toolbar?: ReactNode }) => (
    <div>
      <h1>{title}</h1>
      <p data-testid="subtitle">{subtitle}</p>
      {actions}
      {toolbar}
    </div>
  ),
}));

function setVisibility(state: "visible" | "hidden") {
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => state });
  document.dispatchEvent(new Event("visibilitychange"));
}

beforeEach(() => {
  // Only the clock and its interval are faked; the reads resolve as usual.
  vi.useFakeTimers({ toFake: ["Date", "setInterval", "clearInterval"] });
  vi.setSystemTime(new Date(2026, 11, 20, 23, 59, 30));
  vi.spyOn(api, "fetchEvents").mockResolvedValue([]);
  setWindowWidth(390);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
  setVisibility("visible");
});

function show() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <CalendarScreen />
    </QueryClientProvider>,
  );
}

const week = async (title: string) => expect(await screen.findByText(`${title} · 0 Termine`)).toBeInTheDocument();
const today = () => screen.getByRole("heading", { name: /^Heute · / }).textContent;
const heute = () => screen.getByRole("button", { name: "Heute" });
const lastRangeStart = () => vi.mocked(api.fetchEvents).mock.calls.at(-1)?.[0].rangeStart;

describe("CalendarScreen", { timeout: 30_000 }, () => {
  it("moves the shown week and today on at midnight, and Heute comes back to the new week", async () => {
    show();
    await week("14. – 20. Dezember 2026");
    expect(today()).toBe("Heute · Sonntag, 20. Dezember");
    expect(heute()).toBeDisabled();

    act(() => vi.advanceTimersByTime(CLOCK_TICK_MS));
    await week("21. – 27. Dezember 2026");
    expect(today()).toBe("Heute · Montag, 21. Dezember");
    expect(heute()).toBeDisabled();
    expect(lastRangeStart()).toBe("2026-12-20T23:00:00.000Z");

    fireEvent.click(screen.getByRole("button", { name: "Vorherige Woche" }));
    await week("14. – 20. Dezember 2026");
    expect(heute()).toBeEnabled();
    fireEvent.click(heute());
    await week("21. – 27. Dezember 2026");
    expect(heute()).toBeDisabled();
  });

  it("reads the day again when the window shows again after its timers stood still", async () => {
    show();
    await week("14. – 20. Dezember 2026");
    setVisibility("hidden");
    // A sleeping machine: the clock jumps ten days on, no timer fired.
    act(() => vi.setSystemTime(new Date(2026, 11, 30, 8, 0)));
    act(() => setVisibility("visible"));
    await week("28. Dezember 2026 – 3. Januar 2027");
    expect(today()).toBe("Heute · Mittwoch, 30. Dezember");
    expect(heute()).toBeDisabled();
  });
});

import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { KestoMission } from "../types";
import { MissionCard } from "./MissionCard";

afterEach(cleanup);

const mission = (patch: Partial<KestoMission>): KestoMission => ({
  id: "m1",
  workspace_id: "w1",
  name: "Nord",
  schedule_enabled: true,
  schedule_cron: "0 7 * * 1",
  next_run_at: null,
  last_run_at: null,
  run_count: 0,
  spend_month: null,
  monthly_budget: null,
  region_filters: [],
  ...patch,
});

function renderCard(row: KestoMission, running = false) {
  const actions = { onRunNow: vi.fn(), onEdit: vi.fn(), onPause: vi.fn(), onResume: vi.fn() };
  render(<MissionCard mission={row} running={running} starting={false} pausing={false} canManage {...actions} />);
  const card = within(screen.getByTestId("mission-card"));
  return { actions, card, buttons: () => card.getAllByRole("button").map((b) => b.textContent) };
}

describe("MissionCard", () => {
  it.each<[string, Partial<KestoMission>, boolean, string, string[]]>([
    ["a scheduled mission", {}, false, "Aktiv", ["Jetzt suchen", "Bearbeiten", "Pausieren"]],
    ["a paused mission, its schedule kept", { schedule_enabled: false }, false, "Pausiert", ["Jetzt suchen", "Bearbeiten", "Fortsetzen"]],
    ["a mission run by hand only", { schedule_enabled: false, schedule_cron: null }, false, "Manuell", ["Jetzt suchen", "Bearbeiten"]],
    ["a mission run by hand only, while it searches", { schedule_enabled: false, schedule_cron: null }, true, "Sucht gerade", ["Sucht …", "Bearbeiten"]],
  ])("shows %s with its status and the actions the backend takes", (_, patch, running, pill, buttons) => {
    const { card, buttons: shown } = renderCard(mission(patch), running);
    expect(card.getByText(pill)).toBeInTheDocument();
    expect(shown()).toEqual(buttons);
  });

  it.each<[string, Partial<KestoMission>, "onPause" | "onResume"]>([
    ["Pausieren", {}, "onPause"],
    ["Fortsetzen", { schedule_enabled: false }, "onResume"],
  ])("„%s“ acts on the mission", (label, patch, action) => {
    const { actions, card } = renderCard(mission(patch));
    fireEvent.click(card.getByRole("button", { name: label }));
    expect(actions[action]).toHaveBeenCalledWith("m1");
  });
});

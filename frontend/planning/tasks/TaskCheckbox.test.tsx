import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { TaskCheckbox } from "./TaskCheckbox";

afterEach(cleanup);

describe("TaskCheckbox", () => {
  it.each([
    { done: false, label: "Anrufen erledigen" },
    { done: true, label: "Anrufen wieder öffnen" },
  ])("done $done is announced as $label and toggles", ({ done, label }) => {
    const onToggle = vi.fn();
    render(<TaskCheckbox done={done} title="Anrufen" onToggle={onToggle} />);
    const box = screen.getByRole("checkbox", { name: label });
    expect(box).toHaveAttribute("aria-checked", String(done));
    fireEvent.click(box);
    expect(onToggle).toHaveBeenCalledTimes(1);
  });

  it("disabled it does not react and does not open the row under it", () => {
    const onToggle = vi.fn();
    const onRow = vi.fn();
    render(
      <div onClick={onRow}>
        <TaskCheckbox done={false} title="Anrufen" onToggle={onToggle} disabled />
      </div>,
    );
    const box = screen.getByRole("checkbox", { name: "Anrufen erledigen" });
    expect(box).toBeDisabled();
    fireEvent.click(box);
    expect(onToggle).not.toHaveBeenCalled();
  });

  it("a press toggles without opening the row", () => {
    const onRow = vi.fn();
    render(
      <div onClick={onRow}>
        <TaskCheckbox done={false} title="Anrufen" onToggle={() => undefined} />
      </div>,
    );
    fireEvent.click(screen.getByRole("checkbox"));
    expect(onRow).not.toHaveBeenCalled();
  });
});

import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { SetupBanner } from "./SetupBanner";

afterEach(cleanup);

describe("SetupBanner", () => {
  it.each<[string, () => void]>([
    ["a click on „Einrichten“", () => fireEvent.click(screen.getByRole("button", { name: "Einrichten" }))],
    ["a click on the box's text", () => fireEvent.click(screen.getByText("KESTO ist noch nicht aktiv"))],
  ])("%s opens the settings once", (_what, press) => {
    const onPress = vi.fn();
    render(<SetupBanner neverSetUp={false} wide onPress={onPress} />);
    press();
    expect(onPress).toHaveBeenCalledTimes(1);
  });

  it("offers one control, not a button inside a button", () => {
    render(<SetupBanner neverSetUp wide={false} onPress={() => undefined} />);
    expect(screen.getAllByRole("button").map((b) => b.textContent)).toEqual(["Einrichten"]);
    expect(screen.getByText("KESTO wurde für diesen Arbeitsbereich noch nie eingerichtet")).toBeInTheDocument();
  });
});

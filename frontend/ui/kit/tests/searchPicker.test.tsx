import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { useDebouncedValue } from "../../hooks/useDebouncedValue";
import { SearchPickerSheet } from "../SearchPickerSheet";
import { emulateScrollAreaHeight } from "./testUtils";

interface Company {
  id: string;
  name: string;
}

/** A search whose answers the test resolves or rejects by hand. */
function controlledSearch() {
  const calls: { text: string; resolve: (items: Company[]) => void; reject: (err: Error) => void }[] = [];
  const fn = vi.fn(
    (text: string) =>
      new Promise<Company[]>((resolve, reject) => {
        calls.push({ text, resolve, reject });
      }),
  );
  return { fn, calls };
}

function Picker({ searchFn, onSelect = () => {}, initiallyVisible = true }: { searchFn: (t: string) => Promise<Company[]>; onSelect?: (c: Company) => void; initiallyVisible?: boolean }) {
  const [visible, setVisible] = useState(initiallyVisible);
  return (
    <>
      <button onClick={() => setVisible(true)}>Öffnen</button>
      <button onClick={() => setVisible(false)}>Verstecken</button>
      <SearchPickerSheet
        visible={visible}
        title="Unternehmen wählen"
        placeholder="Name"
        searchFn={searchFn}
        keyFor={(c) => c.id}
        renderLabel={(c) => c.name}
        onSelect={onSelect}
        onClose={() => setVisible(false)}
      />
    </>
  );
}

const type = (text: string) => fireEvent.change(screen.getByLabelText("Suche"), { target: { value: text } });
const flush = () => act(async () => {});

beforeEach(() => vi.useFakeTimers());
let undoLayout = () => {};
beforeAll(() => {
  undoLayout = emulateScrollAreaHeight();
});
afterAll(() => undoLayout());

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("SearchPickerSheet", () => {
  it("searches the empty text at once and shows a spinner until the answer", async () => {
    const { fn, calls } = controlledSearch();
    render(<Picker searchFn={fn} />);
    expect(fn).toHaveBeenCalledWith("");
    expect(screen.getByRole("progressbar")).toBeInTheDocument();
    calls[0]!.resolve([{ id: "1", name: "Acme GmbH" }]);
    await flush();
    expect(screen.queryByRole("progressbar")).toBeNull();
    expect(screen.getByText("Acme GmbH")).toBeInTheDocument();
  });

  it("debounces typing into a single search for the last text", async () => {
    const { fn, calls } = controlledSearch();
    render(<Picker searchFn={fn} />);
    calls[0]!.resolve([]);
    await flush();
    type("ab");
    act(() => vi.advanceTimersByTime(200));
    type("abc");
    act(() => vi.advanceTimersByTime(349));
    expect(fn).toHaveBeenCalledTimes(1);
    act(() => vi.advanceTimersByTime(1));
    expect(fn).toHaveBeenCalledTimes(2);
    expect(fn).toHaveBeenLastCalledWith("abc");
  });

  it("never shows a late answer for an older text over a newer one", async () => {
    const { fn, calls } = controlledSearch();
    render(<Picker searchFn={fn} />);
    type("ab");
    act(() => vi.advanceTimersByTime(350));
    type("abc");
    act(() => vi.advanceTimersByTime(350));
    expect(calls.map((c) => c.text)).toEqual(["", "ab", "abc"]);
    calls[2]!.resolve([{ id: "3", name: "Abc AG" }]);
    await flush();
    calls[1]!.resolve([{ id: "2", name: "Ab KG" }]);
    calls[0]!.resolve([{ id: "1", name: "Alle" }]);
    await flush();
    expect(screen.getByText("Abc AG")).toBeInTheDocument();
    expect(screen.queryByText("Ab KG")).toBeNull();
    expect(screen.queryByText("Alle")).toBeNull();
  });

  it("drops an answer that arrives after the sheet was hidden", async () => {
    const { fn, calls } = controlledSearch();
    render(<Picker searchFn={fn} />);
    fireEvent.click(screen.getByText("Verstecken"));
    calls[0]!.resolve([{ id: "1", name: "Spät GmbH" }]);
    await flush();
    fireEvent.click(screen.getByText("Öffnen"));
    expect(screen.queryByText("Spät GmbH")).toBeNull();
    expect(calls).toHaveLength(2);
  });

  it("shows 'Keine Treffer' for an empty answer", async () => {
    render(<Picker searchFn={() => Promise.resolve([])} />);
    await flush();
    expect(screen.getByText("Keine Treffer")).toBeInTheDocument();
    expect(screen.getByText("Versuche einen anderen Suchbegriff.")).toBeInTheDocument();
  });

  it("shows a failed search as an error row whose retry searches again", async () => {
    const { fn, calls } = controlledSearch();
    render(<Picker searchFn={fn} />);
    calls[0]!.reject(new Error("Unternehmen konnten nicht geladen werden."));
    await flush();
    expect(screen.queryByRole("progressbar")).toBeNull();
    expect(screen.queryByText("Keine Treffer")).toBeNull();
    expect(screen.getByRole("alert")).toHaveTextContent("Unternehmen konnten nicht geladen werden.");
    fireEvent.click(screen.getByRole("button", { name: "Erneut versuchen" }));
    expect(fn).toHaveBeenCalledTimes(2);
    expect(screen.getByRole("progressbar")).toBeInTheDocument();
    calls[1]!.resolve([{ id: "1", name: "Acme GmbH" }]);
    await flush();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getByText("Acme GmbH")).toBeInTheDocument();
  });

  it("a search that throws at once is an error, not an endless spinner", async () => {
    render(
      <Picker
        searchFn={() => {
          throw new Error("");
        }}
      />,
    );
    await flush();
    expect(screen.getByRole("alert")).toHaveTextContent("Die Suche ist fehlgeschlagen.");
  });

  it("a pick keeps text and results; its own close clears them", async () => {
    const onSelect = vi.fn();
    const search = vi.fn((text: string) => Promise.resolve([{ id: text || "0", name: `Treffer ${text}` }]));
    render(<Picker searchFn={search} onSelect={onSelect} />);
    type("ac");
    act(() => vi.advanceTimersByTime(350));
    await flush();
    fireEvent.click(screen.getByText("Treffer ac"));
    expect(onSelect).toHaveBeenCalledWith({ id: "ac", name: "Treffer ac" });
    fireEvent.click(screen.getByText("Verstecken"));
    fireEvent.click(screen.getByText("Öffnen"));
    expect(screen.getByLabelText("Suche")).toHaveValue("ac");
    expect(screen.getByText("Treffer ac")).toBeInTheDocument();

    fireEvent.click(screen.getByRole("button", { name: "Schließen" }));
    fireEvent.click(screen.getByText("Öffnen"));
    expect(screen.getByLabelText("Suche")).toHaveValue("");
  });
});

describe("useDebouncedValue", () => {
  function Probe({ value, delay }: { value: string; delay?: number }) {
    return <span data-testid="v">{useDebouncedValue(value, delay)}</span>;
  }

  it("starts with the first value and follows after the value stood still", () => {
    const { rerender } = render(<Probe value="a" />);
    expect(screen.getByTestId("v")).toHaveTextContent("a");
    rerender(<Probe value="ab" />);
    act(() => vi.advanceTimersByTime(300));
    rerender(<Probe value="abc" />);
    act(() => vi.advanceTimersByTime(300));
    expect(screen.getByTestId("v")).toHaveTextContent(/^a$/);
    act(() => vi.advanceTimersByTime(50));
    expect(screen.getByTestId("v")).toHaveTextContent("abc");
  });

  it("takes the caller's delay", () => {
    const { rerender } = render(<Probe value="a" delay={250} />);
    rerender(<Probe value="b" delay={250} />);
    act(() => vi.advanceTimersByTime(250));
    expect(screen.getByTestId("v")).toHaveTextContent("b");
  });
});

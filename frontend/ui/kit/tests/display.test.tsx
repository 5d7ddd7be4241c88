process.env.TZ = "Europe/Berlin";

import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { Avatar, avatarFontSize, initialsOf } from "../Avatar";
import { BrandMark } from "../BrandMark";
import { DueLabel } from "../DueLabel";
import { ScoreIndicator, scoreBand } from "../ScoreIndicator";
import { Segmented } from "../Segmented";
import { StatusPill } from "../StatusPill";
import { FilterChip } from "../FilterChip";
import { StatCard } from "../StatCard";
import { ChoiceChip } from "../ChoiceChip";
import { Table, type TableColumn } from "../Table";
import { textOnTint } from "../../theme/textShades";
import { lightColors as c } from "../../theme/tokens";
import { emulateScrollAreaHeight } from "./testUtils";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("ScoreIndicator", () => {
  it.each<[number, string]>([
    [100, "sehr interessant"],
    [90, "sehr interessant"],
    [89.5, "interessant"],
    [89, "interessant"],
    [70, "interessant"],
    [69.9, "normal"],
    [69, "normal"],
    [0, "normal"],
  ])("score %s is %s", (score, band) => {
    expect(scoreBand(score)).toBe(band);
    render(<ScoreIndicator score={score} />);
    expect(screen.getByRole("group", { name: `Score ${score} von 100, ${band}` })).toHaveTextContent(band);
  });

  it.each<[number, Record<string, string>]>([
    [90, { background: c.scoreHigh }],
    [89, { background: c.scoreMid + "55", border: `2px solid ${c.scoreMid}` }],
    [69, { background: "transparent", border: `2px solid ${c.scoreLow}` }],
  ])("score %s draws its band's dot", (score, style) => {
    render(<ScoreIndicator score={score} />);
    expect(screen.getByTestId("score-dot")).toHaveStyle(style);
  });

  it("a null score shows the dash and 'kein Score', or only the dash when compact", () => {
    const { rerender } = render(<ScoreIndicator score={null} />);
    expect(screen.getByText("–")).toBeInTheDocument();
    expect(screen.getByText("kein Score")).toBeInTheDocument();
    expect(screen.getByTestId("score-dot")).toHaveStyle({ border: `2px solid ${c.border}` });
    rerender(<ScoreIndicator score={null} compact />);
    expect(screen.getByText("–")).toBeInTheDocument();
    expect(screen.queryByText("kein Score")).toBeNull();
  });

  it("compact hides the band label", () => {
    render(<ScoreIndicator score={95} compact />);
    expect(screen.getByText("95")).toBeInTheDocument();
    expect(screen.queryByText("sehr interessant")).toBeNull();
  });
});

describe("DueLabel", () => {
  const now = new Date(2026, 11, 14, 10, 0);
  const at = (d: number) => new Date(2026, 11, d, 12).toISOString();

  it.each<[string, string, string, string]>([
    [at(13), "Seit gestern fällig", c.danger, "500"],
    [at(14), "Heute", c.accent, "400"],
    [at(15), "Morgen", c.fg, "400"],
    [at(17), "Donnerstag", c.fg, "400"],
    [at(28), "28.12.2026", c.fgMuted, "400"],
  ])("%s reads %s", (iso, label, color, weight) => {
    vi.useFakeTimers({ now });
    render(<DueLabel iso={iso} />);
    const text = screen.getByText(label);
    expect(text).toHaveStyle({ fontWeight: weight });
    expect(text.parentElement).toHaveStyle({ color });
  });

  it("without a date renders nothing, or the muted empty label", () => {
    const { container, rerender } = render(<DueLabel iso="" />);
    expect(container).toBeEmptyDOMElement();
    rerender(<DueLabel iso={null} emptyLabel="Ohne Datum" />);
    expect(screen.getByText("Ohne Datum").parentElement).toHaveStyle({ color: c.fgMuted });
  });
});

describe("Avatar", () => {
  it.each<[string, string]>([
    ["Anna Schmidt", "AS"],
    ["anna maria schmidt", "AS"],
    ["  Anna   ", "A"],
    ["Über Öztürk", "ÜÖ"],
    ["jan\tvan der berg", "JB"],
  ])("initials of %j are %s", (name, initials) => {
    expect(initialsOf(name)).toBe(initials);
  });

  it.each<[number, number]>([
    [20, 12],
    [24, 12],
    [28, 13],
    [32, 13],
    [40, 16],
  ])("size %s uses text size %s", (size, fontSize) => {
    expect(avatarFontSize(size)).toBe(fontSize);
  });

  it("a name of blanks without image is the dashed placeholder 'Niemand'", () => {
    render(<Avatar name="   " />);
    expect(screen.getByRole("img", { name: "Niemand" })).toHaveStyle({ border: `1px dashed ${c.fgMuted}` });
  });

  it("an image without a name is labelled 'Profilbild'", () => {
    render(<Avatar imageUrl="data:image/png;base64,AA==" />);
    expect(screen.getByRole("img", { name: "Profilbild" })).toBeInTheDocument();
  });

  it("a three-word name shows first and last initials", () => {
    render(<Avatar name="Eva Maria Brandt" size={24} />);
    // Drawn from the attribute, so a control holding the avatar is named by the name, not the letters.
    const initials = screen.getByRole("img", { name: "Eva Maria Brandt" }).querySelector("[data-glyph]");
    expect(initials).toHaveAttribute("data-glyph", "EB");
    expect(initials).toHaveStyle({ fontSize: "12px" });
  });
});

interface Row {
  id: string;
  name: string;
  value: number;
}

const columns: TableColumn<Row>[] = [
  { key: "name", header: "Name", flex: 2, sortable: true, render: (r) => r.name },
  { key: "value", header: "Wert", width: 120, sortable: true, render: (r) => String(r.value) },
  { key: "note", header: "Notiz", render: () => "–" },
];
const rows: Row[] = [
  { id: "a", name: "Acme", value: 3 },
  { id: "b", name: "Beta", value: 1 },
  { id: "c", name: "Gamma", value: 2 },
];

describe("Table", () => {
  let undoLayout = () => {};
  beforeAll(() => {
    undoLayout = emulateScrollAreaHeight();
  });
  afterAll(() => undoLayout());

  it("gives each header cell and its body cells the same width rule, so columns line up", () => {
    const { container } = render(<Table columns={columns} data={rows} keyExtractor={(r) => r.id} />);
    for (const key of ["name", "value", "note"]) {
      const cells = Array.from(container.querySelectorAll<HTMLElement>(`[data-column="${key}"]`));
      expect(cells).toHaveLength(1 + rows.length);
      const flexes = new Set(cells.map((el) => `${el.style.flex}|${el.style.width}`));
      expect(flexes.size).toBe(1);
    }
    const [nameCell] = container.querySelectorAll<HTMLElement>('[data-column="name"]');
    const [valueCell] = container.querySelectorAll<HTMLElement>('[data-column="value"]');
    const [noteCell] = container.querySelectorAll<HTMLElement>('[data-column="note"]');
    expect(nameCell).toHaveStyle({ flex: "2 1 0px" });
    expect(valueCell).toHaveStyle({ flex: "0 0 120px", width: "120px" });
    expect(noteCell).toHaveStyle({ flex: "1 1 0px" });
  });

  it("keeps the caller's order and rules off the last row only", () => {
    const { container } = render(<Table columns={columns} data={rows} keyExtractor={(r) => r.id} />);
    const bodyRows = Array.from(container.querySelectorAll<HTMLElement>("[data-table-row]"));
    expect(bodyRows.map((r) => r.textContent)).toEqual(["Acme3–", "Beta1–", "Gamma2–"]);
    expect(bodyRows[0]).toHaveStyle({ borderBottom: `1px solid ${c.border}` });
    expect(bodyRows[1]).toHaveStyle({ borderBottom: `1px solid ${c.border}` });
    expect(bodyRows[2]).not.toHaveStyle({ borderBottom: `1px solid ${c.border}` });
  });

  it("shows the empty component without data", () => {
    render(<Table columns={columns} data={[]} keyExtractor={(r) => r.id} emptyComponent={<span>Keine Leads</span>} />);
    expect(screen.getByText("Keine Leads")).toBeInTheDocument();
  });

  it("marks the sorted column and reports presses of sortable headers only", () => {
    const onSortChange = vi.fn();
    const { container } = render(
      <Table columns={columns} data={rows} keyExtractor={(r) => r.id} sortKey="value" sortDirection="desc" onSortChange={onSortChange} />,
    );
    expect(screen.getByLabelText("absteigend")).toBeInTheDocument();
    expect(screen.getByText("Wert")).toHaveStyle({ color: c.fg });
    expect(screen.getByText("Name")).toHaveStyle({ color: c.fgMuted });
    fireEvent.click(screen.getByRole("button", { name: "Name" }));
    expect(onSortChange).toHaveBeenCalledWith("name");
    const noteHeader = container.querySelector('[data-table-header] [data-column="note"]')!;
    expect(within(noteHeader as HTMLElement).queryByRole("button")).toBeNull();
  });

  it("without onSortChange no header is pressable", () => {
    const { container } = render(<Table columns={columns} data={rows} keyExtractor={(r) => r.id} />);
    expect(within(container.querySelector("[data-table-header]") as HTMLElement).queryAllByRole("button")).toHaveLength(0);
  });

  it("builds only the rows near the visible area of a long list", () => {
    const many = Array.from({ length: 1000 }, (_, i) => ({ id: String(i), name: `Lead ${i}`, value: i }));
    const { container } = render(<Table columns={columns} data={many} keyExtractor={(r) => r.id} />);
    const built = container.querySelectorAll("[data-table-row]");
    expect(built.length).toBeGreaterThan(0);
    expect(built.length).toBeLessThan(50);
    expect(screen.getByText("Lead 0")).toBeInTheDocument();
    expect(screen.queryByText("Lead 999")).toBeNull();
  });

  it("without scrolling builds every row", () => {
    const many = Array.from({ length: 120 }, (_, i) => ({ id: String(i), name: `Lead ${i}`, value: i }));
    const { container } = render(<Table columns={columns} data={many} keyExtractor={(r) => r.id} scrollEnabled={false} />);
    expect(container.querySelectorAll("[data-table-row]")).toHaveLength(120);
  });

  it("asks for the next page once per length of the data when scrolled near the end", () => {
    const onEndReached = vi.fn();
    const { container, rerender } = render(<Table columns={columns} data={rows} keyExtractor={(r) => r.id} onEndReached={onEndReached} />);
    const body = container.querySelector("[data-table-header]")!.nextElementSibling as HTMLElement;
    fireEvent.scroll(body);
    fireEvent.scroll(body);
    expect(onEndReached).toHaveBeenCalledTimes(1);
    rerender(<Table columns={columns} data={[...rows, { id: "d", name: "Delta", value: 4 }]} keyExtractor={(r) => r.id} onEndReached={onEndReached} />);
    expect(onEndReached).toHaveBeenCalledTimes(2);
  });

  it("draws only the new rows, and the one that stops being last, when a page is appended", () => {
    const drawn = new Set<string>();
    const spied: TableColumn<Row>[] = [
      {
        key: "name",
        header: "Name",
        render: (r) => {
          drawn.add(r.id);
          return r.name;
        },
      },
    ];
    const keyOf = (r: Row) => r.id;
    const onRowPress = vi.fn();
    const { rerender } = render(<Table columns={spied} data={rows} keyExtractor={keyOf} onRowPress={onRowPress} />);
    expect(drawn).toEqual(new Set(["a", "b", "c"]));
    drawn.clear();
    rerender(<Table columns={spied} data={[...rows, { id: "d", name: "Delta", value: 4 }]} keyExtractor={keyOf} onRowPress={onRowPress} footerComponent="…" />);
    expect(drawn).toEqual(new Set(["c", "d"]));
    expect(screen.getByText("Delta")).toBeInTheDocument();
  });

  it("is announced as a table of header cells, rows and cells", () => {
    render(<Table columns={columns} data={rows} keyExtractor={(r) => r.id} sortKey="value" sortDirection="desc" />);
    const table = screen.getByRole("table");
    expect(within(table).getAllByRole("row")).toHaveLength(1 + rows.length);
    expect(within(table).getAllByRole("columnheader").map((h) => h.textContent)).toEqual(["Name", "Wert", "Notiz"]);
    expect(within(table).getByRole("columnheader", { name: /Wert/ })).toHaveAttribute("aria-sort", "descending");
    expect(within(table).getAllByRole("cell")).toHaveLength(columns.length * rows.length);
  });

  it("pressable rows open by click, Enter and Space; keys on a control inside a cell stay with it", () => {
    const onRowPress = vi.fn();
    const onControl = vi.fn();
    const withControl: TableColumn<Row>[] = [
      { key: "tick", header: "", width: 36, render: (r) => <button type="button" onClick={onControl}>{`Haken ${r.name}`}</button> },
      ...columns,
    ];
    render(<Table columns={withControl} data={rows} keyExtractor={(r) => r.id} onRowPress={onRowPress} />);
    // No row is a button around other controls: the only buttons are the cells' own.
    expect(screen.getAllByRole("button").map((b) => b.textContent)).toEqual(rows.map((r) => `Haken ${r.name}`));
    fireEvent.click(screen.getByText("Beta"));
    const [, betaRow, gammaRow] = screen.getAllByRole("row").slice(1);
    fireEvent.keyDown(betaRow!, { key: "Enter" });
    fireEvent.keyDown(gammaRow!, { key: " " });
    expect(onRowPress.mock.calls.map(([row]) => row.id)).toEqual(["b", "b", "c"]);
    onRowPress.mockClear();
    const control = screen.getByRole("button", { name: "Haken Acme" });
    for (const key of ["Enter", " "]) fireEvent.keyDown(control, { key });
    expect(onRowPress).not.toHaveBeenCalled();
  });
});

describe("chips, pills and tiles", () => {
  it("StatusPill 'warning' fills with warning + 22 and writes in a darker amber that reads on it", () => {
    render(<StatusPill label="Offen" tone="warning" />);
    const text = textOnTint(c.warning, "22", c);
    expect(text).not.toBe(c.warning);
    expect(screen.getByText("Offen")).toHaveStyle({ background: "#CA8A0422", color: text });
  });

  it("FilterChip is dashed while inactive and solid accent with a tint while active", () => {
    const { rerender } = render(<FilterChip label="Phase" active={false} />);
    expect(screen.getByRole("button")).toHaveStyle({ border: `1px dashed ${c.border}`, background: "transparent" });
    rerender(<FilterChip label="Phase" active />);
    expect(screen.getByRole("button")).toHaveStyle({ border: `1px solid ${c.accent}`, background: c.accent + "14" });
  });

  it("ChoiceChip is a checkbox with a check mark while selected", () => {
    render(<ChoiceChip label="Heiß" selected onPress={() => {}} />);
    expect(screen.getByRole("checkbox", { name: "Heiß" })).toBeChecked();
  });

  it("Segmented shares the width equally and reports the selected segment again", () => {
    const onChange = vi.fn();
    render(
      <Segmented
        value="list"
        onChange={onChange}
        options={[
          { value: "list", label: "Liste" },
          { value: "board", label: "Pipeline" },
        ]}
      />,
    );
    const [list, board] = screen.getAllByRole("button");
    expect(list).toHaveStyle({ flex: "1 1 0" });
    expect(board).toHaveStyle({ flex: "1 1 0" });
    expect(list).toHaveAttribute("aria-pressed", "true");
    fireEvent.click(list!);
    expect(onChange).toHaveBeenCalledWith("list");
  });

  it("StatCard is labelled with label and value", () => {
    render(<StatCard label="Offene Leads" value={12} />);
    expect(screen.getByRole("group", { name: "Offene Leads: 12" })).toBeInTheDocument();
  });
});

describe("BrandMark", () => {
  it("gives every instance its own gradient id and fills its square with it", () => {
    const { container } = render(
      <>
        <BrandMark />
        <BrandMark size={64} />
      </>,
    );
    const svgs = container.querySelectorAll("svg");
    const ids = Array.from(container.querySelectorAll("linearGradient")).map((g) => g.id);
    expect(new Set(ids).size).toBe(2);
    ids.forEach((id, i) => {
      expect(id.startsWith("rivoBrand")).toBe(true);
      expect(svgs[i]!.querySelector("rect")!.getAttribute("fill")).toBe(`url(#${id})`);
    });
    expect(svgs[1]).toHaveAttribute("width", "64");
    expect(svgs[1]).toHaveAttribute("viewBox", "0 0 100 100");
    expect(screen.getAllByRole("img", { name: "RIVO" })).toHaveLength(2);
  });
});

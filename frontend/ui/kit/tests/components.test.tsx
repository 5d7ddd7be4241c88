import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import * as kit from "../index";
import { Button } from "../Button";
import { Dialog } from "../Dialog";
import { EmptyState } from "../EmptyState";
import { ErrorState } from "../ErrorState";
import { BackendError } from "../../../data/backendError";
import { FormSheet } from "../FormSheet";
import { IconButton } from "../IconButton";
import { Plus } from "../icons";
import { Input } from "../Input";
import { PropertyRow } from "../PropertyRow";
import { SearchField } from "../SearchField";
import { SectionHeader } from "../SectionHeader";
import { SelectSheet } from "../SelectSheet";
import { Sheet } from "../Sheet";
import { Skeleton } from "../Skeleton";
import { lightColors as c } from "../../theme/tokens";
import { emulateScrollAreaHeight, setWindowWidth } from "./testUtils";

let undoLayout = () => {};
beforeAll(() => {
  undoLayout = emulateScrollAreaHeight();
});
afterAll(() => undoLayout());

afterEach(() => {
  cleanup();
  setWindowWidth(1024);
  vi.unstubAllGlobals();
});

describe("kit entry point", () => {
  it("exports the components, toasts, the helpers features use and the 73 icons", () => {
    const components = [
      "Avatar", "BrandMark", "Button", "Card", "ChoiceChip", "Dialog", "FormSheet", "DueLabel", "EmptyState",
      "ErrorState", "Fab", "FilterChip", "IconButton", "Input", "Kbd", "LinkChip", "ListItem", "PropertyRow",
      "Screen", "SearchField", "SectionHeader", "StatCard", "Segmented", "SelectSheet", "SearchPickerSheet",
      "Sheet", "Skeleton", "ScoreIndicator", "StatusPill", "Table", "ToastProvider", "useToast",
    ];
    const helpers = [
      "Spinner", "HitSlop", "bareButton", "boxShadow", "family", "font", "singleLine", "textStyle", "submitOnEnter",
      "usePressState", "useWriteGuard", "VirtualRows", "toneColor", "OVERLAY_Z_INDEX", "TOP_INSET_VARIABLE",
      "useListBox", "spokenName", "scoreShown", "shownText", "useShownText", "useKeyboardScrollable",
    ];
    const exported = Object.keys(kit);
    for (const name of [...components, ...helpers]) expect(exported).toContain(name);
    const icons = exported.filter((name) => ![...components, ...helpers].includes(name) && name !== "PageHeader");
    expect(icons).toHaveLength(73);
  });
});

describe("Button", () => {
  it("while loading shows only the spinner, ignores presses and reports busy", () => {
    const onPress = vi.fn();
    render(<Button label="Speichern" loading onPress={onPress} />);
    const button = screen.getByRole("button", { name: "Speichern" });
    expect(button).toHaveAttribute("aria-busy", "true");
    expect(button).toBeDisabled();
    expect(screen.getByRole("progressbar")).toBeInTheDocument();
    expect(screen.queryByText("Speichern")).toBeNull();
    fireEvent.click(button);
    expect(onPress).not.toHaveBeenCalled();
  });

  it("disabled shows the label at half opacity and ignores presses", () => {
    const onPress = vi.fn();
    render(<Button label="Speichern" disabled onPress={onPress} />);
    const button = screen.getByRole("button", { name: "Speichern" });
    expect(button).toHaveStyle({ opacity: "0.5" });
    fireEvent.click(button);
    expect(onPress).not.toHaveBeenCalled();
  });

  it("ghost has a border outline and a sunken fill while hovered", () => {
    render(<Button label="Mehr" variant="ghost" />);
    const button = screen.getByRole("button");
    expect(button).toHaveStyle({ border: `1px solid ${c.border}`, background: "transparent", color: c.accent });
    fireEvent.mouseEnter(button);
    expect(button).toHaveStyle({ background: c.bgSunken, opacity: "0.92" });
  });

  it("primary keeps its accent fill while hovered and fades to 0.85 while pressed", () => {
    render(<Button label="Los" />);
    const button = screen.getByRole("button");
    fireEvent.mouseEnter(button);
    expect(button).toHaveStyle({ background: c.accent, opacity: "0.92" });
    fireEvent.mouseDown(button);
    expect(button).toHaveStyle({ opacity: "0.85" });
  });

  it.each<[number, "md" | "sm", string]>([
    [390, "md", "40px"],
    [1280, "md", "32px"],
    [390, "sm", "32px"],
    [1280, "sm", "32px"],
  ])("at width %s size %s is %s high", (width, size, height) => {
    setWindowWidth(width);
    render(<Button label="A" size={size} />);
    expect(screen.getByRole("button")).toHaveStyle({ minHeight: height });
  });
});

describe("IconButton", () => {
  it.each<[number, string | null]>([
    [24, "8,8"],
    [32, "4,4"],
    [40, null],
    [48, null],
  ])("size %s has a touch margin of %s", (size, slop) => {
    const { container } = render(<IconButton icon={Plus} accessibilityLabel="Neu" size={size} />);
    const margin = container.querySelector("[data-hit-slop]");
    expect(margin?.getAttribute("data-hit-slop") ?? null).toBe(slop);
  });

  it("active tints in the accent colour and reports selected", () => {
    render(<IconButton icon={Plus} accessibilityLabel="Neu" active />);
    expect(screen.getByRole("button", { name: "Neu" })).toHaveStyle({ background: c.accent + "14" });
    expect(screen.getByRole("button", { name: "Neu" })).toHaveAttribute("aria-pressed", "true");
  });
});

describe("page structure", () => {
  it.each<[number | undefined, string | null]>([
    [0, "0"],
    [7, "7"],
    [undefined, null],
  ])("SectionHeader with count %s shows pill %s", (count, text) => {
    render(<SectionHeader title="Leads" count={count} />);
    expect(screen.queryByTestId("section-count")?.textContent ?? null).toBe(text);
  });

  it("SectionHeader shows its link only with both label and handler", () => {
    const { rerender } = render(<SectionHeader title="Leads" actionLabel="Alle" />);
    expect(screen.queryByRole("link")).toBeNull();
    const onAction = vi.fn();
    rerender(<SectionHeader title="Leads" actionLabel="Alle" onAction={onAction} />);
    fireEvent.click(screen.getByRole("link", { name: "Alle" }));
    expect(onAction).toHaveBeenCalled();
  });

  it("PropertyRow without onPress is inert; with a text value it is labelled 'label: value'", () => {
    const { rerender } = render(<PropertyRow label="Phase" value="Angebot" />);
    expect(screen.queryByRole("button")).toBeNull();
    expect(screen.getByRole("group", { name: "Phase: Angebot" })).toBeInTheDocument();
    rerender(<PropertyRow label="Phase" value="Angebot" onPress={() => {}} />);
    const row = screen.getByRole("button", { name: "Phase: Angebot" });
    fireEvent.mouseEnter(row);
    expect(row).toHaveStyle({ background: c.bgSunken });
  });

  it("ErrorState defaults its title and shows a retry only with onRetry", () => {
    const { rerender } = render(<ErrorState description="Aufgaben konnten nicht geladen werden." />);
    expect(screen.getByRole("alert")).toHaveTextContent("Etwas ist schiefgelaufen");
    expect(screen.queryByRole("button")).toBeNull();
    const onRetry = vi.fn();
    rerender(<ErrorState onRetry={onRetry} />);
    fireEvent.click(screen.getByRole("button", { name: "Erneut versuchen" }));
    expect(onRetry).toHaveBeenCalled();
  });

  it.each([
    { error: new BackendError({ message: "TypeError: Failed to fetch" }), reason: "Keine Verbindung zum Server. Bitte prüfe deine Internetverbindung." },
    { error: new BackendError({ message: "query_timeout: canceling statement" }), reason: "Die Anfrage hat zu lange gedauert. Bitte versuche es später erneut." },
    { error: new Error("Du hast keinen Zugriff auf das Tagesbriefing dieses Arbeitsbereichs."), reason: "Du hast keinen Zugriff auf das Tagesbriefing dieses Arbeitsbereichs." },
  ])("ErrorState names why a read failed: $reason", ({ error, reason }) => {
    render(<ErrorState description="Aufgaben konnten nicht geladen werden." error={error} />);
    expect(screen.getByRole("alert")).toHaveTextContent(`Aufgaben konnten nicht geladen werden.${reason}`);
  });

  it("ErrorState does not repeat the title's general text as a reason", () => {
    render(<ErrorState description="Aufgaben konnten nicht geladen werden." error={new BackendError({ message: "permission denied for table tasks" })} />);
    expect(screen.getByRole("alert").textContent).toBe("Etwas ist schiefgelaufenAufgaben konnten nicht geladen werden.");
  });

  it("EmptyState shows its button only with both label and handler", () => {
    const { rerender } = render(<EmptyState title="Keine Aufgaben" actionLabel="Neu" />);
    expect(screen.queryByRole("button")).toBeNull();
    rerender(<EmptyState title="Keine Aufgaben" actionLabel="Neu" onAction={() => {}} />);
    expect(screen.getByRole("button", { name: "Neu" })).toBeInTheDocument();
  });

  it("Skeleton stands still at 0.7 with reduced motion", () => {
    vi.stubGlobal("matchMedia", (q: string) => ({ matches: q.includes("reduced-motion"), addEventListener() {}, removeEventListener() {} }));
    render(<Skeleton />);
    expect(screen.getByTestId("skeleton")).toHaveStyle({ opacity: "0.7", animation: "none" });
  });
});

describe("fields", () => {
  it("Input shows a danger border and the message, and the border colour again without it", () => {
    const { rerender } = render(<Input label="Titel" value="" onChangeText={() => {}} errorMessage="Pflichtfeld" />);
    const field = screen.getByLabelText("Titel");
    expect(field).toHaveStyle({ border: `1px solid ${c.danger}` });
    expect(screen.getByText("Pflichtfeld")).toBeInTheDocument();
    rerender(<Input label="Titel" value="" onChangeText={() => {}} errorMessage="" />);
    expect(screen.getByLabelText("Titel")).toHaveStyle({ border: `1px solid ${c.border}` });
    expect(screen.queryByText("Pflichtfeld")).toBeNull();
  });

  it("Input keeps its accessible label when the label is hidden and passes text changes", () => {
    const onChangeText = vi.fn();
    render(<Input label="Suche" hideLabel value="" onChangeText={onChangeText} />);
    fireEvent.change(screen.getByLabelText("Suche"), { target: { value: "abc" } });
    expect(onChangeText).toHaveBeenCalledWith("abc");
    expect(screen.queryByText("Suche")).toBeNull();
  });

  it("SearchField shows its clear button only with text; it empties through onChangeText", () => {
    function Field() {
      const [value, setValue] = useState("");
      return <SearchField value={value} onChangeText={setValue} placeholder="Leads suchen" />;
    }
    render(<Field />);
    expect(screen.queryByRole("button", { name: "Suche leeren" })).toBeNull();
    fireEvent.change(screen.getByLabelText("Leads suchen"), { target: { value: "acme" } });
    fireEvent.click(screen.getByRole("button", { name: "Suche leeren" }));
    expect(screen.getByLabelText("Leads suchen")).toHaveValue("");
    expect(screen.queryByRole("button", { name: "Suche leeren" })).toBeNull();
  });
});

describe("sheets and dialogs", () => {
  it.each<[number, number, string]>([
    [1280, 90, "85vh"],
    [1280, 70, "70vh"],
    [390, 90, "90vh"],
  ])("at width %s a sheet of %s%% is at most %s high", (width, percent, maxHeight) => {
    setWindowWidth(width);
    render(<Sheet visible onClose={() => {}} maxHeightPercent={percent} />);
    expect(screen.getByRole("dialog")).toHaveStyle({ maxHeight });
  });

  it("switches between centred panel and bottom sheet as the window crosses 1024", () => {
    render(<Sheet visible onClose={() => {}} />);
    expect(screen.getByRole("dialog")).toHaveStyle({ maxWidth: "560px" });
    setWindowWidth(800);
    expect(screen.getByRole("dialog")).toHaveStyle({ position: "absolute", bottom: "0px" });
  });

  it("the backdrop closes a sheet, a press inside the panel does not", () => {
    const onClose = vi.fn();
    render(
      <Sheet visible onClose={onClose}>
        <p>Inhalt</p>
      </Sheet>,
    );
    fireEvent.click(screen.getByText("Inhalt"));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: "Schließen" }));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("a hidden sheet renders nothing", () => {
    render(<Sheet visible={false} onClose={() => {}} />);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("FormSheet: submit inactive without canSubmit; while submitting a spinner and the sheet stays", () => {
    const onClose = vi.fn();
    const { rerender } = render(<FormSheet visible title="Neue Aufgabe" onSubmit={() => {}} onClose={onClose} />);
    expect(screen.getByRole("button", { name: "Speichern" })).toBeDisabled();
    rerender(<FormSheet visible title="Neue Aufgabe" canSubmit isSubmitting onSubmit={() => {}} onClose={onClose} errorMessage="Fehler" />);
    expect(screen.getByRole("button", { name: "Speichern" })).toBeDisabled();
    expect(screen.getByRole("button", { name: "Speichern" })).toHaveAttribute("aria-busy", "true");
    expect(screen.getByRole("alert")).toHaveTextContent("Fehler");
    fireEvent.click(screen.getByRole("button", { name: "Schließen" }));
    expect(onClose).not.toHaveBeenCalled();
    rerender(<FormSheet visible title="Neue Aufgabe" canSubmit onSubmit={() => {}} onClose={onClose} />);
    fireEvent.click(screen.getByRole("button", { name: "Abbrechen" }));
    expect(onClose).toHaveBeenCalled();
  });

  it.each([
    { case: "Enter in a single-line field submits", canSubmit: true, field: "Titel", key: {}, submits: 1 },
    { case: "not while the form may not be submitted", canSubmit: false, field: "Titel", key: {}, submits: 0 },
    { case: "Enter in a multi-line field is a new line", canSubmit: true, field: "Beschreibung", key: {}, submits: 0 },
    { case: "Shift+Enter does not submit", canSubmit: true, field: "Titel", key: { shiftKey: true }, submits: 0 },
    { case: "a field that handles Enter itself submits once", canSubmit: true, field: "Bestätigung", key: {}, submits: 1 },
  ])("FormSheet: $case", ({ canSubmit, field, key, submits }) => {
    const onSubmit = vi.fn();
    render(
      <FormSheet visible title="Aufgabe anlegen" canSubmit={canSubmit} onSubmit={onSubmit} onClose={() => {}}>
        <Input label="Titel" value="Anrufen" onChangeText={() => {}} />
        <Input label="Beschreibung" value="" multiline onChangeText={() => {}} />
        <Input label="Bestätigung" value="" onChangeText={() => {}} onSubmitEditing={onSubmit} />
      </FormSheet>,
    );
    fireEvent.keyDown(screen.getByLabelText(field), { key: "Enter", ...key });
    expect(onSubmit).toHaveBeenCalledTimes(submits);
  });

  it("FormSheet shows the danger button only with both label and handler", () => {
    const { rerender } = render(<FormSheet visible title="T" dangerLabel="Unternehmen löschen" onSubmit={() => {}} onClose={() => {}} />);
    expect(screen.queryByRole("button", { name: "Unternehmen löschen" })).toBeNull();
    const onDanger = vi.fn();
    rerender(<FormSheet visible title="T" dangerLabel="Unternehmen löschen" onDanger={onDanger} onSubmit={() => {}} onClose={() => {}} />);
    fireEvent.click(screen.getByRole("button", { name: "Unternehmen löschen" }));
    expect(onDanger).toHaveBeenCalled();
  });

  it("Dialog without onConfirm shows only the cancel button; the card swallows presses", () => {
    const onCancel = vi.fn();
    render(<Dialog visible title="Wirklich?" description="Das lässt sich nicht rückgängig machen." onCancel={onCancel} />);
    expect(screen.getAllByRole("button").map((b) => b.textContent)).toEqual(["", "Abbrechen"]);
    fireEvent.click(screen.getByText("Wirklich?"));
    expect(onCancel).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: "Schließen" }));
    expect(onCancel).toHaveBeenCalledTimes(1);
  });

  it("Dialog actions replace the default buttons in their order", () => {
    render(
      <Dialog
        visible
        title="Lead schließen"
        onCancel={() => {}}
        onConfirm={() => {}}
        actions={[
          { label: "Gewonnen", variant: "primary", onPress: () => {} },
          { label: "Verloren", variant: "danger", onPress: () => {} },
        ]}
      />,
    );
    expect(screen.queryByRole("button", { name: "Abbrechen" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Bestätigen" })).toBeNull();
    expect(screen.getByRole("button", { name: "Gewonnen" }).nextSibling).toBe(screen.getByRole("button", { name: "Verloren" }));
  });

  it.each<[string | null | undefined, string[]]>([
    [undefined, ["Alle", "Offen", "Gewonnen"]],
    [null, ["Offen", "Gewonnen"]],
  ])("SelectSheet with clearLabel %s lists %s", (clearLabel, labels) => {
    render(
      <SelectSheet
        visible
        title="Status"
        options={[
          { value: "OPEN", label: "Offen" },
          { value: "WON", label: "Gewonnen" },
        ]}
        onSelect={() => {}}
        onClose={() => {}}
        {...(clearLabel === undefined ? {} : { clearLabel })}
      />,
    );
    const rows = screen.getAllByRole("option");
    expect(rows.map((r) => r.getAttribute("aria-label"))).toEqual(labels);
  });

  it("SelectSheet builds only the rows near the visible area of a long list", () => {
    const options = Array.from({ length: 500 }, (_, i) => ({ value: String(i), label: `Option ${i}` }));
    render(<SelectSheet visible title="Viele" options={options} onSelect={() => {}} onClose={() => {}} clearLabel={null} />);
    expect(screen.getByRole("option", { name: "Option 0" })).toBeInTheDocument();
    expect(screen.queryByRole("option", { name: "Option 499" })).toBeNull();
    expect(screen.getAllByRole("option").length).toBeLessThan(40);
  });

  it("SelectSheet marks the selection and calls onSelect then onClose once each", () => {
    const calls: string[] = [];
    const { rerender } = render(
      <SelectSheet
        visible
        title="Status"
        options={[{ value: "OPEN", label: "Offen" }]}
        selectedValue={null}
        onSelect={(v) => calls.push(`select:${v}`)}
        onClose={() => calls.push("close")}
      />,
    );
    expect(screen.getByRole("option", { name: "Alle" })).toHaveAttribute("aria-selected", "true");
    expect(screen.getByRole("option", { name: "Offen" })).toHaveAttribute("aria-selected", "false");
    fireEvent.click(screen.getByRole("option", { name: "Offen" }));
    expect(calls).toEqual(["select:OPEN", "close"]);
    rerender(
      <SelectSheet visible title="Status" options={[{ value: "OPEN", label: "Offen" }]} selectedValue="OPEN" onSelect={(v) => calls.push(`select:${v}`)} onClose={() => calls.push("close")} />,
    );
    expect(screen.getByRole("option", { name: "Offen" })).toHaveAttribute("aria-selected", "true");
    fireEvent.click(screen.getByRole("option", { name: "Alle" }));
    expect(calls).toEqual(["select:OPEN", "close", "select:null", "close"]);
  });
});

// The global search over companies, contacts and leads (Ctrl+K).
import { useRef, useState } from "react";
import { createPortal } from "react-dom";
import { usePermission } from "../../../data";
import { useDebouncedValue } from "../../hooks/useDebouncedValue";
import { bareButton, OVERLAY_Z_INDEX, singleLine, Spinner, textStyle, useListBox } from "../../kit";
import { useLayer } from "../../layers/useLayer";
import { useTheme } from "../../theme";
import { useAppRouter } from "../routing";
import { KIND_LABELS, useGlobalSearch, type GlobalSearchResult } from "./globalSearch";

export interface CommandPaletteProps {
  visible: boolean;
  workspaceId: string;
  onClose: () => void;
}

export const PALETTE_HINT = "Tippen, um zu suchen. Esc schließt dieses Fenster.";

function HitRow({ hit, id, active, onPress }: { hit: GlobalSearchResult; id: string; active: boolean; onPress: () => void }) {
  const { colors, type, space } = useTheme();
  const [hovered, setHovered] = useState(false);
  const kind = KIND_LABELS[hit.kind];
  // The row the arrow keys point at, or the one under the pointer, is drawn like a pressed row;
  // the keyboard's one also gets a ring inside its edges, which the list's scroll edge cannot clip.
  return (
    <button
      type="button"
      id={id}
      role="option"
      aria-selected={active}
      className="rivo-palette-hit"
      aria-label={`${kind}: ${hit.title}`}
      onClick={onPress}
      onMouseEnter={() => setHovered(true)}
      onMouseLeave={() => setHovered(false)}
      style={{
        ...bareButton,
        display: "flex",
        alignItems: "center",
        gap: space.md,
        width: "100%",
        padding: `${space.sm}px ${space.lg}px`,
        background: hovered || active ? colors.bgSunken : "transparent",
        boxShadow: active ? `inset 0 0 0 2px ${colors.accent}` : undefined,
        textAlign: "left",
        cursor: "pointer",
      }}
    >
      <span style={{ display: "flex", flexDirection: "column", flex: 1, minWidth: 0 }}>
        <span style={{ ...textStyle(type.body), ...singleLine, color: colors.fg }}>{hit.title}</span>
        {hit.subtitle && <span style={{ ...textStyle(type.caption), ...singleLine, color: colors.fgMuted }}>{hit.subtitle}</span>}
      </span>
      <span style={{ ...textStyle(type.caption), color: colors.fgSubtle }}>{kind}</span>
    </button>
  );
}

export function CommandPalette({ visible, workspaceId, onClose }: CommandPaletteProps) {
  const { colors, radius, space, type } = useTheme();
  const [text, setText] = useState("");
  const delayed = useDebouncedValue(text, 250);
  const mayRead = usePermission("crm.read");
  const query = useGlobalSearch(workspaceId, delayed, mayRead);
  const router = useAppRouter();
  const panelRef = useRef<HTMLDivElement>(null);
  useLayer({ active: visible, kind: "overlay", onEscape: onClose, containerRef: panelRef });
  const choose = (hit: GlobalSearchResult) => {
    onClose();
    router.push(hit.href);
  };
  const shownHits = text.trim() !== "" && !query.isError ? (query.data ?? []) : [];
  // The hit the arrow keys point at; it starts anew with every new text. Home and End stay the
  // field's, for its caret.
  const list = useListBox({
    count: shownHits.length,
    homeEnd: false,
    enterPicksFirst: true,
    onPick: (index) => {
      const hit = shownHits[index];
      if (hit) choose(hit);
    },
  });
  if (!visible) return null;
  const pointed = list.active;

  let body;
  if (text.trim() === "") {
    body = <p style={{ ...textStyle(type.caption), color: colors.fgMuted, margin: 0, padding: space.lg }}>{PALETTE_HINT}</p>;
  } else if (mayRead && !query.isError && query.data === undefined) {
    body = (
      <div style={{ display: "flex", justifyContent: "center", padding: space.lg }}>
        <Spinner color={colors.accent} size={20} label="Suche läuft" />
      </div>
    );
  } else if (!query.data || query.data.length === 0 || query.isError) {
    body = (
      <p style={{ ...textStyle(type.body), color: colors.fgMuted, margin: 0, padding: space.lg }}>
        {`Keine Treffer für „${delayed}".`}
      </p>
    );
  } else {
    body = (
      <div role="listbox" aria-label="Treffer">
        {query.data.map((hit, index) => (
          <HitRow key={`${hit.kind}-${hit.id}`} id={list.optionId(index)} active={index === pointed} hit={hit} onPress={() => choose(hit)} />
        ))}
      </div>
    );
  }

  return createPortal(
    <div style={{ position: "fixed", inset: 0, zIndex: OVERLAY_Z_INDEX, animation: "rivo-fade-in 120ms ease-out" }}>
      <div aria-label="Schließen" role="button" onClick={onClose} style={{ position: "absolute", inset: 0, background: "rgba(0,0,0,0.4)" }} />
      <div
        ref={panelRef}
        tabIndex={-1}
        role="dialog"
        aria-modal="true"
        aria-label="Globale Suche"
        style={{
          position: "absolute",
          top: 100,
          left: "50%",
          transform: "translateX(-50%)",
          width: "calc(100% - 32px)",
          maxWidth: 560,
          maxHeight: 420,
          display: "flex",
          flexDirection: "column",
          background: colors.bgElevated,
          borderRadius: radius.md,
          border: `1px solid ${colors.border}`,
          overflow: "hidden",
          outline: "none",
        }}
      >
        <style>
          {`.rivo-palette-input::placeholder { color: ${colors.fgSubtle}; }` +
            `.rivo-palette-hit:focus-visible { outline: 2px solid ${colors.accent}; outline-offset: -2px; }`}
        </style>
        <input
          autoFocus
          aria-label="Globale Suche"
          placeholder="Unternehmen, Kontakte oder Leads suchen …"
          value={text}
          role="combobox"
          aria-expanded={shownHits.length > 0}
          aria-activedescendant={list.activeDescendant}
          onKeyDown={list.onKeyDown}
          onChange={(e) => {
            setText(e.target.value);
            list.setActive(-1);
          }}
          className="rivo-palette-input"
          style={{
            ...textStyle(type.body),
            color: colors.fg,
            background: "transparent",
            border: "none",
            borderBottom: `1px solid ${colors.border}`,
            padding: `${space.md}px ${space.lg}px`,
            outline: "none",
          }}
        />
        <div style={{ overflowY: "auto", flex: 1, minHeight: 0 }}>{body}</div>
      </div>
    </div>,
    document.body,
  );
}

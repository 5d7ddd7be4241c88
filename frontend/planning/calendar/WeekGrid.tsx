// The week's time grid: day headers, an all-day row, and 24 hours of day columns with the events
// laid out in lanes, today's column tinted and crossed by the now line. A crowded week draws hundreds
// of blocks, so everything a block shows is worked out once per change of the week's events, a block
// carries only its position inline (its look is one rule of calendar.css, coloured by the theme's
// custom properties on the grid), and the minute clock re-renders only today's column.
import { memo, useLayoutEffect, useMemo, useRef, type CSSProperties } from "react";
import { bareButton, boxShadow, family, font, singleLine } from "../../ui/kit";
import { fontFamily, readableOn, useTextShades, useTheme } from "../../ui/theme";
import { EventBlocks } from "./EventBlocks";
import { clockText, SHORT_WEEKDAY_NAMES, shortDateText } from "./germanDates";
import { blockLabel } from "./eventTimes";
import { overlay } from "./gridColors";
import { blockGeometry, GRID_HEIGHT, GUTTER_WIDTH, HOUR_HEIGHT, INITIAL_SCROLL_TOP, nowLineTop, type BlockGeometry } from "./gridGeometry";
import { layoutDayEvents } from "./layoutDayEvents";
import { useClock } from "./useClock";
import { useMeasured } from "../../ui/hooks/useMeasured";
import { dayKey, dayOfKey } from "./week";
import type { CalendarEvent, DayEvents, EventLayout } from "./types";
import "./calendar.css";

export interface WeekGridProps {
  groupedByDay: readonly DayEvents[];
  onEventPress: (eventId: string) => void;
  onSlotPress?: (start: Date) => void;
}

/** One drawn block: where it stands and the texts it shows, worked out with the day's layout. */
export interface BlockModel {
  event: CalendarEvent;
  layout: EventLayout;
  geometry: BlockGeometry;
  /** The tooltip: "{title}, {HH:MM} bis {HH:MM}". */
  label: string;
  /** Compact blocks: "{HH:MM} {title}"; others: "{HH:MM} – {HH:MM}" with " · {company}". */
  timeLine: string;
  /** The accessible name: what the block shows, the title (unless compact) and the time line. */
  name: string;
}

interface DayModel {
  key: string;
  day: Date;
  allDay: readonly CalendarEvent[];
  blocks: readonly BlockModel[];
}

const HOURS = Array.from({ length: 24 }, (_, h) => h);

export function buildDayModels(groupedByDay: readonly DayEvents[]): DayModel[] {
  return groupedByDay.map(([key, events]) => {
    const day = dayOfKey(key);
    const timed = events.filter((e) => !e.all_day);
    const byId = new Map(timed.map((e) => [e.id, e]));
    const layouts = layoutDayEvents(timed.map((e) => ({ id: e.id, start: e.start_at, end: e.end_at })), day);
    return {
      key,
      day,
      allDay: events.filter((e) => e.all_day),
      blocks: layouts.map((layout) => blockModel(byId.get(layout.id)!, layout)),
    };
  });
}

function blockModel(event: CalendarEvent, layout: EventLayout): BlockModel {
  const geometry = blockGeometry(layout);
  const start = clockText(new Date(event.start_at));
  const company = event.companies?.name;
  const timeLine = geometry.compact
    ? `${start} ${event.title}`
    : `${start} – ${clockText(new Date(event.end_at))}${company ? ` · ${company}` : ""}`;
  // Its name says what it shows, in its order; the pointer's tooltip the whole title and times.
  const name = geometry.compact ? timeLine : `${event.title}, ${timeLine}`;
  return { event, layout, geometry, label: blockLabel(event), name, timeLine };
}

/** The width the vertical scroll bar takes, so header and columns line up. */
const scrollbarWidth = (el: HTMLElement) => el.offsetWidth - el.clientWidth;

export function WeekGrid({ groupedByDay, onEventPress, onSlotPress }: WeekGridProps) {
  const { colors, shadow, space } = useTheme();
  const { accentText } = useTextShades();
  const days = useMemo(() => buildDayModels(groupedByDay), [groupedByDay]);
  const variables = useMemo(() => gridVariables(colors, boxShadow(shadow.md)), [colors, shadow]);
  const now = useClock(60_000);
  const todayKey = dayKey(now);
  const scrollRef = useRef<HTMLDivElement>(null);
  const scrollbar = useMeasured(scrollRef, scrollbarWidth);
  const hasAllDay = days.some((d) => d.allDay.length > 0);

  useLayoutEffect(() => {
    if (scrollRef.current) scrollRef.current.scrollTop = INITIAL_SCROLL_TOP;
  }, []);

  const rowStyle: CSSProperties = { display: "flex", paddingRight: scrollbar, borderBottom: `1px solid ${colors.border}` };
  const columnBorder = `1px solid ${colors.border}`;

  return (
    <div style={{ flex: 1, minHeight: 0, display: "flex", flexDirection: "column", background: colors.bg, ...variables }}>
      <div style={rowStyle}>
        <div style={{ width: GUTTER_WIDTH, flexShrink: 0 }} />
        {days.map(({ key, day }, index) => {
          const isToday = key === todayKey;
          return (
            <div
              key={index}
              style={{ flex: 1, minWidth: 0, display: "flex", alignItems: "center", justifyContent: "center", gap: space.sm, padding: `${space.sm}px 0`, borderLeft: columnBorder }}
            >
              <span style={{ ...font("500", 12), color: isToday ? accentText : colors.fgMuted }}>{SHORT_WEEKDAY_NAMES[day.getDay()]}</span>
              <span
                style={{
                  ...font("600", 14),
                  width: 28,
                  height: 28,
                  borderRadius: 14,
                  display: "inline-flex",
                  alignItems: "center",
                  justifyContent: "center",
                  background: isToday ? colors.accent : "transparent",
                  color: isToday ? colors.accentFg : colors.fg,
                }}
              >
                {day.getDate()}
              </span>
            </div>
          );
        })}
      </div>
      {hasAllDay && (
        <div style={rowStyle}>
          <div style={{ width: GUTTER_WIDTH, flexShrink: 0, ...font("400", 11), color: colors.fgMuted, textAlign: "right", padding: `${space.xs}px ${space.sm}px 0 0`, boxSizing: "border-box" }}>
            Ganzt.
          </div>
          {days.map(({ allDay }, index) => (
            <div key={index} style={{ flex: 1, minWidth: 0, display: "flex", flexDirection: "column", gap: 2, padding: 2, borderLeft: columnBorder }}>
              {allDay.map((event) => (
                <button
                  key={event.id}
                  type="button"
                  className="rivo-focusable"
                  aria-label={`${event.title}, ganztägig`}
                  title={`${event.title}, ganztägig`}
                  onClick={() => onEventPress(event.id)}
                  style={{ ...bareButton, ...font("500", 12), ...singleLine, display: "block", lineHeight: "18px", padding: "1px 6px", borderRadius: 4, background: colors.accent, color: colors.accentFg }}
                >
                  {event.title}
                </button>
              ))}
            </div>
          ))}
        </div>
      )}
      <div ref={scrollRef} data-testid="week-grid-scroll" style={{ flex: 1, minHeight: 0, overflowY: "auto" }}>
        <div style={{ position: "relative", height: GRID_HEIGHT, display: "flex" }}>
          <div style={{ width: GUTTER_WIDTH, flexShrink: 0, position: "relative" }} aria-hidden="true">
            {HOURS.slice(1).map((h) => (
              <span key={h} style={{ position: "absolute", top: h * HOUR_HEIGHT - 8, right: space.sm, ...font("400", 11), lineHeight: "16px", color: colors.fgMuted }}>
                {`${String(h).padStart(2, "0")}:00`}
              </span>
            ))}
          </div>
          {/* Keyed by their place in the week, so the columns and their hour cells stay from week to week. */}
          {days.map((model, index) => {
            const isToday = model.key === todayKey;
            return (
              <DayColumn
                key={index}
                model={model}
                isToday={isToday}
                now={isToday ? now : undefined}
                onEventPress={onEventPress}
                onSlotPress={onSlotPress}
              />
            );
          })}
        </div>
      </div>
    </div>
  );
}

/** The theme's colours and faces as the custom properties the rules of calendar.css draw with. */
function gridVariables(colors: ReturnType<typeof useTheme>["colors"], raise: string): CSSProperties {
  const block = overlay(colors.bgElevated, colors.accent, 0x24 / 0xff);
  return {
    "--rivo-week-hour": `${HOUR_HEIGHT}px`,
    "--rivo-week-accent": colors.accent,
    "--rivo-week-today": `${colors.accent}0A`,
    // The accent at 0x24 of 0xff over the raised surface.
    "--rivo-week-block": block,
    "--rivo-week-fg": colors.fg,
    // The blocks' time line: muted, but still 4.5 : 1 on the tinted block.
    "--rivo-week-muted": readableOn(colors.fgMuted, block, colors.fg),
    "--rivo-week-line": colors.border,
    "--rivo-week-now": colors.danger,
    "--rivo-week-raise": raise,
    "--rivo-slot-hover": `${colors.accent}0F`,
    "--rivo-slot-pressed": `${colors.accent}1F`,
    "--rivo-week-font": family(fontFamily.regular),
    "--rivo-week-font-medium": family(fontFamily.medium),
  } as CSSProperties;
}

interface DayColumnProps {
  model: DayModel;
  isToday: boolean;
  /** Only today's column gets the clock, so the other six stay as they are when it ticks. */
  now: Date | undefined;
  onEventPress: (eventId: string) => void;
  onSlotPress?: (start: Date) => void;
}

const DayColumn = memo(function DayColumn({ model, isToday, now, onEventPress, onSlotPress }: DayColumnProps) {
  return (
    <div data-day={model.key} className={isToday ? "rivo-day rivo-day-today" : "rivo-day"}>
      <HourCells dayKey={model.key} onSlotPress={onSlotPress} />
      <EventBlocks blocks={model.blocks} onEventPress={onEventPress} />
      {now && (
        <div aria-hidden="true" data-testid="now-line" className="rivo-now-line" style={{ top: nowLineTop(now) }}>
          <span />
        </div>
      )}
    </div>
  );
});

/** A day's 24 hour cells: they stay across weeks, only their labels follow the day. */
const HourCells = memo(function HourCells({ dayKey: key, onSlotPress }: { dayKey: string; onSlotPress?: (start: Date) => void }) {
  if (!onSlotPress) return HOURS.map((h) => <div key={h} className="rivo-hour" />);
  const day = dayOfKey(key);
  const date = shortDateText(day);
  return HOURS.map((h) => (
    <button
      key={h}
      type="button"
      className="rivo-hour rivo-slot"
      aria-label={`Termin am ${date} um ${h} Uhr anlegen`}
      onClick={() => onSlotPress(new Date(day.getFullYear(), day.getMonth(), day.getDate(), h))}
    />
  ));
});

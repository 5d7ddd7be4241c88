// The week's time grid: day headers, an all-day row, and 24 hours of day columns with the events
// laid out in lanes, today's column tinted and crossed by the now line.
import { useLayoutEffect, useMemo, useRef, useState, type CSSProperties } from "react";
import { bareButton, boxShadow, font, singleLine } from "../../ui/kit/style";
import { useTheme } from "../../ui/theme";
import { clockText, SHORT_WEEKDAY_NAMES, shortDateText } from "./germanDates";
import { blockLabel } from "./eventTimes";
import { blockGeometry, GRID_HEIGHT, GUTTER_WIDTH, HOUR_HEIGHT, INITIAL_SCROLL_TOP, nowLineTop } from "./gridGeometry";
import { layoutDayEvents } from "./layoutDayEvents";
import { useClock } from "./useClock";
import { dayKey, dayOfKey } from "./week";
import type { CalendarEvent, DayEvents, EventLayout } from "./types";
import "./calendar.css";

export interface WeekGridProps {
  groupedByDay: readonly DayEvents[];
  onEventPress: (eventId: string) => void;
  onSlotPress?: (start: Date) => void;
}

interface DayModel {
  key: string;
  day: Date;
  allDay: readonly CalendarEvent[];
  blocks: ReadonlyArray<{ event: CalendarEvent; layout: EventLayout }>;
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
      blocks: layouts.map((layout) => ({ event: byId.get(layout.id)!, layout })),
    };
  });
}

/** The width the vertical scroll bar takes, so header and columns line up. */
function useScrollbarWidth(ref: React.RefObject<HTMLDivElement | null>): number {
  const [width, setWidth] = useState(0);
  useLayoutEffect(() => {
    const el = ref.current;
    if (!el) return;
    const measure = () => setWidth(el.offsetWidth - el.clientWidth);
    measure();
    if (typeof ResizeObserver === "undefined") {
      window.addEventListener("resize", measure);
      return () => window.removeEventListener("resize", measure);
    }
    const observer = new ResizeObserver(measure);
    observer.observe(el);
    return () => observer.disconnect();
  }, [ref]);
  return width;
}

export function WeekGrid({ groupedByDay, onEventPress, onSlotPress }: WeekGridProps) {
  const { colors, space } = useTheme();
  const days = useMemo(() => buildDayModels(groupedByDay), [groupedByDay]);
  const now = useClock(60_000);
  const todayKey = dayKey(now);
  const scrollRef = useRef<HTMLDivElement>(null);
  const scrollbar = useScrollbarWidth(scrollRef);
  const hasAllDay = days.some((d) => d.allDay.length > 0);

  useLayoutEffect(() => {
    if (scrollRef.current) scrollRef.current.scrollTop = INITIAL_SCROLL_TOP;
  }, []);

  const rowStyle: CSSProperties = { display: "flex", paddingRight: scrollbar, borderBottom: `1px solid ${colors.border}` };
  const columnBorder = `1px solid ${colors.border}`;

  return (
    <div style={{ flex: 1, minHeight: 0, display: "flex", flexDirection: "column", background: colors.bg }}>
      <div style={rowStyle}>
        <div style={{ width: GUTTER_WIDTH, flexShrink: 0 }} />
        {days.map(({ key, day }) => {
          const isToday = key === todayKey;
          return (
            <div
              key={key}
              style={{ flex: 1, minWidth: 0, display: "flex", alignItems: "center", justifyContent: "center", gap: space.sm, padding: `${space.sm}px 0`, borderLeft: columnBorder }}
            >
              <span style={{ ...font("500", 12), color: isToday ? colors.accent : colors.fgMuted }}>{SHORT_WEEKDAY_NAMES[day.getDay()]}</span>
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
          {days.map(({ key, allDay }) => (
            <div key={key} style={{ flex: 1, minWidth: 0, display: "flex", flexDirection: "column", gap: 2, padding: 2, borderLeft: columnBorder }}>
              {allDay.map((event) => (
                <button
                  key={event.id}
                  type="button"
                  className="rivo-focusable"
                  aria-label={`${event.title}, ganztägig`}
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
          {days.map((model) => (
            <DayColumn
              key={model.key}
              model={model}
              isToday={model.key === todayKey}
              now={now}
              onEventPress={onEventPress}
              onSlotPress={onSlotPress}
            />
          ))}
        </div>
      </div>
    </div>
  );
}

function DayColumn({
  model,
  isToday,
  now,
  onEventPress,
  onSlotPress,
}: {
  model: DayModel;
  isToday: boolean;
  now: Date;
  onEventPress: (eventId: string) => void;
  onSlotPress?: (start: Date) => void;
}) {
  const { colors, shadow } = useTheme();
  const slotVars = { "--rivo-slot-hover": `${colors.accent}0F`, "--rivo-slot-pressed": `${colors.accent}1F` } as CSSProperties;
  return (
    <div
      data-day={model.key}
      style={{
        flex: 1,
        minWidth: 0,
        position: "relative",
        borderLeft: `1px solid ${colors.border}`,
        background: isToday ? `${colors.accent}0A` : undefined,
        ...slotVars,
        ["--rivo-event-raise" as string]: boxShadow(shadow.md),
      }}
    >
      {HOURS.map((h) => {
        const cell: CSSProperties = { height: HOUR_HEIGHT, boxSizing: "border-box", borderTop: h === 0 ? undefined : `1px solid ${colors.border}` };
        if (!onSlotPress) return <div key={h} style={cell} />;
        const start = new Date(model.day.getFullYear(), model.day.getMonth(), model.day.getDate(), h);
        return (
          <button
            key={h}
            type="button"
            className="rivo-slot"
            aria-label={`Termin am ${shortDateText(model.day)} um ${h} Uhr anlegen`}
            onClick={() => onSlotPress(start)}
            style={{ ...bareButton, ...cell, display: "block", width: "100%" }}
          />
        );
      })}
      {model.blocks.map(({ event, layout }) => (
        <EventBlock key={event.id} event={event} layout={layout} onPress={onEventPress} />
      ))}
      {isToday && (
        <div
          aria-hidden="true"
          data-testid="now-line"
          style={{ position: "absolute", left: 0, right: 0, top: nowLineTop(now), height: 2, background: colors.danger, zIndex: 4, pointerEvents: "none" }}
        >
          <span style={{ position: "absolute", left: -5, top: -4, width: 10, height: 10, borderRadius: 5, background: colors.danger }} />
        </div>
      )}
    </div>
  );
}

function EventBlock({ event, layout, onPress }: { event: CalendarEvent; layout: EventLayout; onPress: (eventId: string) => void }) {
  const { colors } = useTheme();
  const g = blockGeometry(layout);
  const start = clockText(new Date(event.start_at));
  const end = clockText(new Date(event.end_at));
  const company = event.companies?.name;
  return (
    <button
      type="button"
      className="rivo-event rivo-focusable"
      aria-label={blockLabel(event)}
      onClick={() => onPress(event.id)}
      style={{
        ...bareButton,
        position: "absolute",
        zIndex: 1,
        top: g.top,
        height: g.height,
        left: `calc(${g.left}% + 2px)`,
        width: `calc(${g.width}% - 4px)`,
        overflow: "hidden",
        display: "flex",
        flexDirection: "column",
        justifyContent: g.compact ? "center" : "flex-start",
        padding: g.compact ? "0 6px" : "3px 6px",
        borderRadius: 4,
        borderLeft: `3px solid ${colors.accent}`,
        background: colors.bgElevated,
        backgroundImage: `linear-gradient(${colors.accent}24, ${colors.accent}24)`,
        color: colors.fg,
        textAlign: "left",
      }}
    >
      {g.compact ? (
        <span style={{ ...font("500", 12), lineHeight: "16px", ...singleLine }}>{`${start} ${event.title}`}</span>
      ) : (
        <>
          <span
            style={{
              ...font("500", 12),
              lineHeight: "16px",
              overflow: "hidden",
              display: "-webkit-box",
              WebkitBoxOrient: "vertical",
              WebkitLineClamp: g.titleLines,
              // A word too long for a narrow lane is cut at the lane's edge, not broken into pieces.
              wordBreak: "normal",
              overflowWrap: "normal",
            }}
          >
            {event.title}
          </span>
          <span style={{ ...font("400", 11), lineHeight: "14px", color: colors.fgMuted, ...singleLine }}>
            {`${start} – ${end}${company ? ` · ${company}` : ""}`}
          </span>
        </>
      )}
    </button>
  );
}

// The week as a list of days for narrow windows: a heading per day and one card per event.
import { bareButton, font, singleLine, spokenName, textStyle, usePressState } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { clockText, longDayText } from "./germanDates";
import { dayOfKey } from "./week";
import type { CalendarEvent, DayEvents } from "./types";

// Room below the last day, so the narrow layout's floating create button covers no card.
const FAB_CLEARANCE = 96;

export interface DayListProps {
  groupedByDay: readonly DayEvents[];
  todayKey: string;
  onEventPress: (eventId: string) => void;
}

export function DayList({ groupedByDay, todayKey, onEventPress }: DayListProps) {
  const { colors, space, type } = useTheme();
  return (
    <div style={{ flex: 1, minHeight: 0, overflowY: "auto", padding: `${space.sm}px ${space.lg}px ${FAB_CLEARANCE}px`, display: "flex", flexDirection: "column", gap: space.lg }}>
      {groupedByDay.map(([key, events]) => {
        const isToday = key === todayKey;
        return (
          <section key={key} aria-label={longDayText(dayOfKey(key))} style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
            <h2 style={{ margin: 0, ...textStyle(type.label), color: isToday ? colors.accent : colors.fg }}>
              {`${isToday ? "Heute · " : ""}${longDayText(dayOfKey(key))}`}
            </h2>
            {events.length === 0 ? (
              <span style={{ ...textStyle(type.body), color: colors.fgMuted }}>Keine Termine</span>
            ) : (
              events.map((event) => <EventCard key={event.id} event={event} onPress={() => onEventPress(event.id)} />)
            )}
          </section>
        );
      })}
    </div>
  );
}

function EventCard({ event, onPress }: { event: CalendarEvent; onPress: () => void }) {
  const { colors, space, radius, type } = useTheme();
  const { pressed, handlers } = usePressState();
  const context = [event.companies?.name, event.location].filter((part): part is string => Boolean(part)).join(" · ");
  const start = event.all_day ? "Ganzt." : clockText(new Date(event.start_at));
  const end = event.all_day ? null : clockText(new Date(event.end_at));
  return (
    <button
      type="button"
      className="rivo-focusable"
      // What the card shows, in its order.
      aria-label={spokenName(start, end, event.title, context)}
      onClick={onPress}
      {...handlers}
      style={{
        ...bareButton,
        display: "flex",
        alignItems: "stretch",
        gap: space.md,
        padding: space.md,
        borderRadius: radius.md,
        border: `1px solid ${colors.border}`,
        background: pressed ? colors.bgSunken : colors.bgElevated,
      }}
    >
      <span aria-hidden="true" style={{ width: 3, borderRadius: 2, background: colors.accent, flexShrink: 0 }} />
      <span style={{ width: 52, flexShrink: 0, display: "flex", flexDirection: "column", gap: 2 }}>
        <span style={{ ...font("500", 13), color: colors.fg }}>{start}</span>{" "}
        {end && <span style={{ ...font("400", 12), color: colors.fgMuted }}>{end}</span>}
      </span>{" "}
      <span style={{ flex: 1, minWidth: 0, display: "flex", flexDirection: "column", gap: 2 }}>
        <span
          style={{
            ...textStyle(type.body),
            ...font("500", 14),
            color: colors.fg,
            overflow: "hidden",
            display: "-webkit-box",
            WebkitBoxOrient: "vertical",
            WebkitLineClamp: 2,
            wordBreak: "break-word",
          }}
        >
          {event.title}
        </span>{" "}
        {context && <span style={{ ...font("400", 12), color: colors.fgMuted, ...singleLine }}>{context}</span>}
      </span>
    </button>
  );
}

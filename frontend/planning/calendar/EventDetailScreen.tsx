// One event: its title, time, description, meeting link and links on the left; status, times and
// place on the right, with rescheduling and cancelling for those who may write.
import { useState } from "react";
import { usePermission } from "../../data";
import { openExternal } from "../../ui/app/desktop/openExternal";
import { goBackOr } from "../../ui/app/routing";
import { Building2, Button, Calendar, Card, Clock, Dialog, ErrorState, Info, LinkChip, MapPin, PropertyRow, Spinner, StatusPill, textStyle, User, useToast, Video } from "../../ui/kit";
import { useBreakpoint } from "../../ui/theme/breakpoint";
import { useTheme } from "../../ui/theme";
import { useCancelEvent, useEvent, useUpdateEvent } from "./calendarQueries";
import { detailTimeLine, propertyTimeText } from "./eventTimes";
import { isOpenableMeetingUrl } from "./meetingLink";
import { RescheduleSheet } from "./RescheduleSheet";
import { eventStatusLabel, eventStatusTone } from "./vocabulary";
import type { CalendarEventDetail } from "./types";

export const CALENDAR_ROUTE = "/(app)/(tabs)/kalender";
const OPEN_FAILED = "Der Meeting-Link konnte nicht geöffnet werden.";

export function EventDetailScreen({ eventId }: { eventId: string | undefined }) {
  const { colors, space } = useTheme();
  const event = useEvent(eventId);
  if (event.isPending && eventId) {
    return (
      <div style={{ padding: space.xl, display: "flex", justifyContent: "center" }}>
        <Spinner color={colors.accent} label="Termin wird geladen" />
      </div>
    );
  }
  if (!event.data) {
    return (
      <ErrorState
        description="Dieser Termin konnte nicht geladen werden."
        error={event.error ?? undefined}
        onRetry={() => void event.refetch()}
        missing={{ title: "Termin nicht gefunden", description: "Diesen Termin gibt es nicht, oder du hast keinen Zugriff darauf." }}
      />
    );
  }
  return <EventDetail event={event.data} />;
}

function EventDetail({ event }: { event: CalendarEventDetail }) {
  const { colors, space, type } = useTheme();
  const { isDesktop } = useBreakpoint();
  const toast = useToast();
  const canWrite = usePermission("calendar.write");
  const update = useUpdateEvent(event.workspace_id, event.id);
  const cancel = useCancelEvent(event.workspace_id, event.id);
  const [sheet, setSheet] = useState<"reschedule" | "cancel" | null>(null);
  const close = () => setSheet(null);
  const reschedule = canWrite ? () => setSheet("reschedule") : undefined;
  const meeting = event.meeting_url?.trim() || null;
  const hasLinks = Boolean(event.companies || event.contacts);

  const join = () => {
    // Checked again right before opening: only http(s) addresses leave the application.
    if (!isOpenableMeetingUrl(meeting)) return;
    openExternal(meeting.trim()).catch(() => toast.show(OPEN_FAILED, "danger"));
  };

  const main = (
    <Card style={{ flex: 1, display: "flex", flexDirection: "column", gap: space.md }}>
      <h1 style={{ margin: 0, ...textStyle(type.title), color: colors.fg, wordBreak: "break-word" }}>{event.title}</h1>
      <div style={{ display: "flex", alignItems: "center", gap: space.sm, color: colors.fgMuted }}>
        <Calendar size={16} aria-hidden="true" />
        <span style={{ ...textStyle(type.body), color: colors.fg }}>{detailTimeLine(event)}</span>
      </div>
      <p style={{ margin: 0, whiteSpace: "pre-wrap", ...textStyle(type.body), color: event.description ? colors.fg : colors.fgMuted }}>
        {event.description || "Keine Beschreibung."}
      </p>
      {meeting !== null &&
        (isOpenableMeetingUrl(meeting) ? (
          <div>
            <Button label="Meeting beitreten" icon={Video} variant="secondary" onPress={join} />
          </div>
        ) : (
          <div style={{ display: "flex", alignItems: "center", gap: space.sm, color: colors.fgMuted, ...textStyle(type.body) }}>
            <Info size={16} aria-hidden="true" />
            <span style={{ wordBreak: "break-all" }}>{`Meeting: ${meeting}`}</span>
          </div>
        ))}
      {hasLinks && (
        <div style={{ display: "flex", gap: space.sm, flexWrap: "wrap", borderTop: `1px solid ${colors.border}`, paddingTop: space.md }}>
          {event.companies && <LinkChip icon={Building2} label={event.companies.name} />}
          {event.contacts && <LinkChip icon={User} label={event.contacts.full_name} />}
        </div>
      )}
    </Card>
  );

  const side = (
    <div style={{ width: isDesktop ? 360 : "100%", display: "flex", flexDirection: "column", gap: space.md }}>
      <Card style={{ padding: 0 }}>
        <PropertyRow icon={Info} label="Status" value={<StatusPill label={eventStatusLabel(event.status)} tone={eventStatusTone(event.status)} />} />
        <PropertyRow icon={Clock} label="Beginn" value={propertyTimeText(event.start_at, event.all_day)} onPress={reschedule} />
        <PropertyRow icon={Clock} label="Ende" value={propertyTimeText(event.end_at, event.all_day)} onPress={reschedule} />
        <PropertyRow icon={MapPin} label="Ort" value={event.location || "–"} isLast />
      </Card>
      {canWrite && (
        <div>
          <Button size="sm" variant="dangerGhost" label="Termin absagen" loading={cancel.isPending} onPress={() => setSheet("cancel")} />
        </div>
      )}
    </div>
  );

  return (
    <div style={{ flex: 1, overflowY: "auto", padding: space.lg }}>
      <div style={{ display: "flex", flexDirection: isDesktop ? "row" : "column", gap: space.lg, alignItems: isDesktop ? "flex-start" : "stretch" }}>
        <div style={{ flex: 1, minWidth: 0, display: "flex" }}>{main}</div>
        {side}
      </div>
      {sheet === "reschedule" && (
        <RescheduleSheet
          startAt={event.start_at}
          endAt={event.end_at}
          isSaving={update.isPending}
          onClose={close}
          onSave={(fields, onFailure) =>
            // The sheet's error line tells a failure; a toast would say it twice.
            update.mutateAsync(fields).then(close, (error: unknown) => onFailure((error instanceof Error && error.message) || "Unbekannter Fehler."))
          }
        />
      )}
      <Dialog
        visible={sheet === "cancel"}
        title="Termin absagen?"
        description="Der Termin wird als abgesagt markiert und verschwindet aus den aktiven Listen."
        confirmLabel="Absagen"
        confirmVariant="danger"
        onCancel={close}
        onConfirm={() => {
          close();
          cancel.mutate(false, {
            onSuccess: () => goBackOr(CALENDAR_ROUTE),
            onError: (error) => toast.show(error.message, "danger"),
          });
        }}
      />
    </div>
  );
}

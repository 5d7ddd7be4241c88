// "Termin anlegen": the create sheet, shown while mounted; on success it hands over to the new event.
import { useState } from "react";
import { DATE_TIME_HINT, DATE_TIME_PLACEHOLDER, defaultEventStart } from "../../ui/dates";
import { Button, FormSheet, Input, SearchPickerSheet, useToast, useWriteGuard } from "../../ui/kit";
import { pushRoute } from "../../ui/app/routing";
import { fetchCompanies, type CompanyListRow } from "../tasks";
import { END_BEFORE_START } from "./calendarErrors";
import { useCreateEvent } from "./calendarQueries";
import { useEventTimeFields } from "./eventTimeFields";
import { isOpenableMeetingUrl, MEETING_URL_HINT } from "./meetingLink";
import type { CreateEventParams } from "./types";
import { TEXT_LIMITS } from "../../data/textLimits";

export const EVENT_ROUTE = "/(app)/(tabs)/kalender/";
const HOUR_MS = 3_600_000;

export interface CreateEventFlowProps {
  workspaceId: string;
  onDone: () => void;
  onCancel: () => void;
  initialStart?: Date;
}

export interface CreateEventInput {
  workspaceId: string;
  title: string;
  description: string;
  start: Date;
  end: Date;
  location: string;
  meetingUrl: string;
  companyId: string | null;
}

const optional = (text: string) => (text.trim() === "" ? undefined : text.trim());

/** The call's parameters; empty optional values are left out. */
export function createEventParams(input: CreateEventInput): CreateEventParams {
  return {
    p_workspace_id: input.workspaceId,
    p_title: input.title.trim(),
    p_description: optional(input.description),
    p_start_at: input.start.toISOString(),
    p_end_at: input.end.toISOString(),
    p_location: optional(input.location),
    p_meeting_url: optional(input.meetingUrl),
    p_company_id: input.companyId ?? undefined,
  };
}

/** The meeting field's error: none while it is empty or an http(s) address. */
export function meetingUrlError(text: string): string | null {
  return text.trim() === "" || isOpenableMeetingUrl(text) ? null : MEETING_URL_HINT;
}

export function CreateEventFlow({ workspaceId, onDone, onCancel, initialStart }: CreateEventFlowProps) {
  const create = useCreateEvent(workspaceId);
  const guard = useWriteGuard();
  const toast = useToast();
  const [firstStart] = useState(() => initialStart ?? defaultEventStart());
  const times = useEventTimeFields(firstStart, new Date(firstStart.getTime() + HOUR_MS));
  const [title, setTitle] = useState("");
  const [description, setDescription] = useState("");
  const [location, setLocation] = useState("");
  const [meetingUrl, setMeetingUrl] = useState("");
  const [company, setCompany] = useState<{ id: string; name: string } | null>(null);
  const [picking, setPicking] = useState(false);
  const [errorMessage, setErrorMessage] = useState<string | null>(null);

  const meetingError = meetingUrlError(meetingUrl);
  const hint = (text: string, parsed: Date | null) => (text.trim() !== "" && parsed === null ? DATE_TIME_HINT : null);
  const canSubmit =
    title.trim() !== "" && times.start !== null && times.end !== null && !times.endBeforeStart && meetingError === null;

  // The outcome comes from the call's own promise: a flow that left the screen meanwhile tells it
  // in a toast.
  const submit = () =>
    guard.run(async () => {
      setErrorMessage(null);
      if (!times.start || !times.end) return;
      const params = createEventParams({
        workspaceId,
        title,
        description,
        start: times.start,
        end: times.end,
        location,
        meetingUrl,
        companyId: company?.id ?? null,
      });
      await guard.settle(
        create.mutateAsync(params),
        {
          done: (id) => {
            onDone();
            pushRoute(EVENT_ROUTE + id);
          },
          failed: setErrorMessage,
        },
        {
          done: (id) => toast.show(`Termin „${params.p_title}“ angelegt.`, "success", [{ label: "Ansehen", onPress: () => pushRoute(EVENT_ROUTE + id) }]),
          failed: (message) => toast.show(message, "danger"),
        },
      );
    });

  return (
    <>
      <FormSheet
        visible
        title="Termin anlegen"
        submitLabel="Termin anlegen"
        maxHeightPercent={95}
        canSubmit={canSubmit}
        isSubmitting={guard.busy}
        errorMessage={errorMessage}
        onSubmit={submit}
        onClose={onCancel}
      >
        <Input label="Titel" value={title} onChangeText={setTitle} maxLength={TEXT_LIMITS["calendar_events.title"]} autoFocus />
        <Input label="Beschreibung (optional)" value={description} onChangeText={setDescription} maxLength={TEXT_LIMITS["calendar_events.description"]} multiline />
        <Input
          label="Beginn"
          value={times.startText}
          onChangeText={times.setStartText}
          placeholder={DATE_TIME_PLACEHOLDER}
          errorMessage={hint(times.startText, times.start)}
        />
        <Input
          label="Ende"
          value={times.endText}
          onChangeText={times.setEndText}
          placeholder={DATE_TIME_PLACEHOLDER}
          errorMessage={hint(times.endText, times.end) ?? (times.endBeforeStart ? END_BEFORE_START : null)}
        />
        <Input label="Ort (optional)" value={location} onChangeText={setLocation} maxLength={TEXT_LIMITS["calendar_events.location"]} />
        <Input
          label="Meeting-Link (optional)"
          value={meetingUrl}
          onChangeText={setMeetingUrl}
          maxLength={TEXT_LIMITS["calendar_events.meeting_url"]}
          keyboardType="url"
          autoCapitalize="none"
          errorMessage={meetingError}
        />
        <Button
          variant="secondary"
          label={company ? `Unternehmen: ${company.name}` : "Unternehmen verknüpfen (optional)"}
          onPress={() => setPicking(true)}
        />
      </FormSheet>
      <SearchPickerSheet<CompanyListRow>
        visible={picking}
        title="Unternehmen wählen"
        placeholder="Firmenname"
        searchFn={(text) => fetchCompanies({ workspaceId, page: 0, search: text === "" ? undefined : text })}
        keyFor={(row) => row.id}
        renderLabel={(row) => row.name}
        renderSubtitle={(row) => row.city}
        onSelect={(row) => {
          setCompany({ id: row.id, name: row.name });
          setPicking(false);
        }}
        onClose={() => setPicking(false)}
      />
    </>
  );
}

import { QueryClient, QueryClientProvider, useQuery } from "@tanstack/react-query";
import { act, cleanup, render, screen } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { BackendError } from "./backendError";
import { CONNECTION_ERROR_MESSAGE } from "./noAnswer";
import { ReadStateError } from "./readFailure";
import { retryFailedReads, useRefreshFailure } from "./refreshFailures";

afterEach(cleanup);

const noAnswer = () => new BackendError({ message: "TypeError: Failed to fetch" });

function testClient() {
  return new QueryClient({ defaultOptions: { queries: { retry: false, staleTime: 30_000 } } });
}

/** One query on screen whose read the test answers, and the notice as the window would show it. */
function Reader({ name, read }: { name: string; read: () => Promise<string> }) {
  const query = useQuery({ queryKey: [name], queryFn: read });
  return <div>{`${name}: ${query.data ?? "–"}`}</div>;
}

function Notice() {
  const failure = useRefreshFailure();
  return <div data-testid="notice">{failure ? `${failure.reason}${failure.retrying ? " (läuft)" : ""}` : "none"}</div>;
}

function renderWith(client: QueryClient, children: ReactNode) {
  return render(
    <QueryClientProvider client={client}>
      {children}
      <Notice />
    </QueryClientProvider>,
  );
}

describe("failed refreshes", () => {
  it("keep the data and say why; a read with nothing to show, one not on screen and a state of its own say nothing", async () => {
    const client = testClient();
    const answers: Record<string, () => Promise<string>> = {
      tasks: async () => "Angebot senden",
      events: async () => "Tagesabschluss",
      briefing: async () => "3 Prioritäten",
    };
    const read = (name: string) => () => answers[name]!();
    renderWith(
      client,
      <>
        <Reader name="tasks" read={read("tasks")} />
        <Reader name="events" read={read("events")} />
        <Reader name="briefing" read={read("briefing")} />
      </>,
    );
    await screen.findByText("briefing: 3 Prioritäten");
    expect(screen.getByTestId("notice").textContent).toBe("none");

    // A refusal first, then the server gone: no answer explains both.
    answers.tasks = async () => Promise.reject(new BackendError({ message: "query_timeout: canceling statement" }));
    await act(() => client.refetchQueries({ queryKey: ["tasks"] }));
    expect(screen.getByText("tasks: Angebot senden")).toBeInTheDocument();
    expect(screen.getByTestId("notice").textContent).toBe("Die Anfrage hat zu lange gedauert. Bitte versuche es später erneut.");
    answers.events = async () => Promise.reject(noAnswer());
    await act(() => client.refetchQueries({ queryKey: ["events"] }));
    expect(screen.getByText("events: Tagesabschluss")).toBeInTheDocument();
    expect(screen.getByTestId("notice").textContent).toBe(CONNECTION_ERROR_MESSAGE);

    answers.tasks = async () => "Angebot senden";
    answers.events = async () => "Tagesabschluss";
    answers.briefing = async () => Promise.reject(new ReadStateError("FEATURE_DISABLED"));
    await act(() => retryFailedReads(client));
    await act(() => client.refetchQueries({ queryKey: ["briefing"] }));
    expect(screen.getByTestId("notice").textContent).toBe("none");

    // Nothing to show: the screen's error state says it, not the notice.
    answers.contacts = async () => Promise.reject(noAnswer());
    renderWith(client, <Reader name="contacts" read={read("contacts")} />);
    await act(() => client.refetchQueries({ queryKey: ["contacts"] }));
    expect(client.getQueryState(["contacts"])?.status).toBe("error");
    expect(screen.getAllByTestId("notice").map((n) => n.textContent)).toEqual(["none", "none"]);
  });

  it("forget a failed read once no screen shows it, and retry only what failed, also without data", async () => {
    const client = testClient();
    let calls = 0;
    const read = async () => {
      calls += 1;
      if (calls > 1) throw noAnswer();
      return "Hansa Sportpark";
    };
    const view = renderWith(client, <Reader name="leads" read={read} />);
    await screen.findByText("leads: Hansa Sportpark");
    await act(() => client.refetchQueries({ queryKey: ["leads"] }));
    expect(screen.getByTestId("notice").textContent).toBe(CONNECTION_ERROR_MESSAGE);
    view.rerender(
      <QueryClientProvider client={client}>
        <Notice />
      </QueryClientProvider>,
    );
    expect(screen.getByTestId("notice").textContent).toBe("none");
    const before = calls;
    await act(() => retryFailedReads(client));
    expect(calls).toBe(before);
  });
});

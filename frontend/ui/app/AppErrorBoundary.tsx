// Catches render errors anywhere below it. It lies outside every provider, so it takes its
// colours from the theme store directly.
import { Component, type ErrorInfo, type ReactNode } from "react";
import { ErrorState, Screen } from "../kit";

interface State {
  error: unknown;
}

export class AppErrorBoundary extends Component<{ children?: ReactNode }, State> {
  override state: State = { error: null };

  static getDerivedStateFromError(error: unknown): State {
    return { error: error ?? new Error("unknown") };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error("Unbehandelter Fehler:", error, info.componentStack);
  }

  override render() {
    if (this.state.error === null) return this.props.children;
    return (
      <ErrorScreen onRetry={() => this.setState({ error: null })} />
    );
  }
}

function ErrorScreen({ onRetry }: { onRetry: () => void }) {
  return (
    <Screen style={{ justifyContent: "center", padding: 24 }}>
      <ErrorState
        description="Die App ist auf einen unerwarteten Fehler gestoßen. Bitte versuche es erneut."
        onRetry={onRetry}
      />
    </Screen>
  );
}

// Placeholder root until the app shell lands: proves the page mounts inside the host.
export function App() {
  return (
    <div style={{ fontFamily: "Inter, sans-serif", margin: "auto", textAlign: "center" }} data-testid="rivo-root">
      <h1 style={{ fontWeight: 600 }}>RIVO</h1>
      <p>Vertrieb, Termine und Aufgaben</p>
    </div>
  );
}

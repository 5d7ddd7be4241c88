import { HomeScreen } from "../../../../planning/home/HomeScreen";

export default function HomeIndexRoute() {
  return <HomeScreen />;
}

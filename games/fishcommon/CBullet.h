// One shot of one seat: flies, bounces off the play area's edges, may steer towards a
// locked fish, and becomes a net when it touches one. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

class hgeAnimation;
class hgeResourceCache;

inline constexpr std::uint16_t kNoChair = 0xFFFF;

// What a bullet needs of the game around it.
class IBulletWorld {
 public:
  virtual ~IBulletWorld() = default;
  // The lock point of a fish that exists, is active and swimming; false otherwise.
  virtual bool GetLockPoint(std::uint32_t fishID, float& x, float& y) = 0;
  virtual bool TouchesFish(const class CBullet& bullet) = 0;
  // Sent to the server only by the bullet's chair or its reporting chair.
  virtual void ReportHit(const class CBullet& bullet) = 0;
  virtual void PlayEffect(int sound) = 0;
  virtual std::uint16_t GetMeChairID() const = 0;
  virtual bool IsViewFlipped() const { return false; }
  virtual void MirrorPoint(float& x, float& y) const { (void)x, (void)y; }
  virtual float Width() const = 0;
  virtual float Height() const = 0;
};

class CBullet {
 public:
  static constexpr int kNew = 0, kFlying = 1, kNet = 2;

  CBullet(hgeResourceCache* cache, int kind, std::uint32_t id, int multiple, std::uint16_t chair,
          std::uint16_t ownChair, float netRadius);
  ~CBullet();
  CBullet(const CBullet&) = delete;
  CBullet& operator=(const CBullet&) = delete;

  // True asks the manager to act: bounce a flying bullet, remove a finished net.
  bool Update(float dt, IBulletWorld& world, bool switching);
  void Render(float dx, float dy, float hscale, float vscale, const IBulletWorld& world);
  void CastNet(IBulletWorld& world);

  void GetPosition(float& x, float& y) const {
    x = x_;
    y = y_;
  }
  void SetPosition(float x, float y) {
    x_ = x;
    y_ = y;
  }
  float GetAngle() const { return angle_; }
  void SetAngle(float angle) { angle_ = angle; }
  float GetSpeed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }
  int GetKind() const { return kind_; }
  int GetState() const { return state_; }
  std::uint32_t GetBulletID() const { return id_; }
  int GetMultiple() const { return multiple_; }
  std::uint16_t GetChair() const { return chair_; }
  std::uint16_t GetReportingChair() const { return reportingChair_; }
  void SetReportingChair(std::uint16_t chair) { reportingChair_ = chair; }
  std::uint32_t GetLockFishID() const { return lockFishID_; }
  void SetLockFishID(std::uint32_t id) { lockFishID_ = id; }
  float GetNetRadius() const { return netRadius_; }
  const hgeAnimation* GetBulletAnimation() const { return bullet_.get(); }

 private:
  int kind_;
  int state_ = kNew;
  std::uint32_t id_;
  int multiple_;
  std::uint16_t chair_, ownChair_;
  std::uint16_t reportingChair_ = kNoChair;
  std::uint32_t lockFishID_ = 0;
  float netRadius_;
  float speed_ = 0, angle_ = 0, x_ = 0, y_ = 0;
  std::unique_ptr<hgeAnimation> bullet_, net_;
};
